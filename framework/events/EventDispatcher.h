#pragma once
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/events/EventValue.h"
#include "framework/events/ListenerRef.h"

namespace Velkor::Tools {

class IHandler {
public:
    virtual ~IHandler() = default;
    virtual int GetId() const = 0;
};

class HandlerId : public IHandler {
public:
    int Id = 0;
    ListenerLink Listener;
    int GetId() const override { return Id; }
};

class Handler : public HandlerId {
public:
    std::function<void(const EventValue&)> HandlerAction;
};

// A static bus keyed by event names. Listeners are called in subscription order, each
// with the payload converted to the type it asked for; a listener whose reference has been
// disposed is dropped at the next trigger of its name. Main thread only.
class EventDispatcher {
public:
    // The listener asks for T explicitly: Listen<int>(ref, "coins", [](int v) { ... }).
    template <class T>
    static int Listen(ListenerLink listener, const std::string& eventName, std::function<void(T)> action,
                      std::function<bool(T)> filter = nullptr) {
        if (!listener.IsSet()) throw std::invalid_argument("EventDispatcher.Listen needs a listener reference");
        if (!action) throw std::invalid_argument("EventDispatcher.Listen needs an action");
        auto run = filter ? std::function<void(T)>([action, filter](T value) {
            if (filter(value)) action(std::move(value));
        })
                          : action;
        auto handler = std::make_shared<Handler>();
        handler->Listener = std::move(listener);
        handler->HandlerAction = [run](const EventValue& value) { run(value.As<T>()); };
        return Add(eventName, std::move(handler));
    }

    // 1 removed, -1 no list for the name, -2 no such handle under it.
    static int Unlisten(const std::string& eventName, int idHandler);
    static void Trigger(const std::string& eventName, const EventValue& eventValue = EventValue());
    static int GetId();

    template <class T>
    static T GetValue(const T& baseValue) {
        return EventValue::CopyFor(baseValue);
    }

private:
    using HandlerList = std::vector<std::shared_ptr<Handler>>;
    static int Add(const std::string& eventName, std::shared_ptr<Handler> handler);
};

}  // namespace Velkor::Tools
