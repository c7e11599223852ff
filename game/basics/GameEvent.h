#pragma once
#include <functional>
#include <utility>
#include <vector>

// A typed multicast event: handlers added in code, called synchronously in subscription
// order. Handlers are identified by the handle Subscribe gives, because callables cannot be
// compared; unsubscribing removes exactly that handler.
class GameEventBase {
public:
    GameEventBase();
    virtual ~GameEventBase();
    GameEventBase(const GameEventBase&) = delete;
    GameEventBase& operator=(const GameEventBase&) = delete;
    virtual void Unsubscribe(int handle) = 0;
    virtual void Clear() = 0;
    virtual size_t HandlerCount() const = 0;
    // Drops every handler of every event (the harness's reset between runs).
    static void ClearAll();
};

template <class... Args>
class GameEvent : public GameEventBase {
public:
    using Handler = std::function<void(Args...)>;

    int Subscribe(Handler handler) {
        handlers_.emplace_back(++lastHandle_, std::move(handler));
        return lastHandle_;
    }
    void Unsubscribe(int handle) override {
        std::erase_if(handlers_, [handle](const auto& h) { return h.first == handle; });
    }
    // Runs over a copy: a handler may unsubscribe itself or others while the event is raised.
    void Raise(Args... args) const {
        auto snapshot = handlers_;
        for (auto& entry : snapshot) entry.second(args...);
    }
    void Clear() override { handlers_.clear(); }
    size_t HandlerCount() const override { return handlers_.size(); }

private:
    std::vector<std::pair<int, Handler>> handlers_;
    int lastHandle_ = 0;
};

// The subscriptions one component holds, dropped together where the component's matching
// hook runs (disabled for enabled, destroyed for created).
class GameEventSubscriptions {
public:
    GameEventSubscriptions() = default;
    GameEventSubscriptions(const GameEventSubscriptions&) = delete;
    GameEventSubscriptions& operator=(const GameEventSubscriptions&) = delete;
    ~GameEventSubscriptions() { Clear(); }

    template <class... Args, class F>
    void Add(GameEvent<Args...>& event, F&& handler) {
        entries_.emplace_back(&event, event.Subscribe(std::forward<F>(handler)));
    }
    void Clear();
    bool Empty() const { return entries_.empty(); }

private:
    // The bus's events live for the process, so these borrowed pointers outlive every holder.
    std::vector<std::pair<GameEventBase*, int>> entries_;
};
