#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/reflect/JsonValue.h"
#include "engine/reflect/Reflect.h"

namespace engine {

// Listeners added in code. Invoke calls a copy of the list, so a listener may add or
// remove listeners (its own included) while it runs.
template <class... Args>
class UiEvent {
public:
    int AddListener(std::function<void(Args...)> fn) {
        listeners_.emplace_back(++nextId_, std::move(fn));
        return nextId_;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t ListenerCount() const { return listeners_.size(); }
    void Invoke(Args... args) const {
        auto copy = listeners_;
        for (auto& [id, fn] : copy) fn(args...);
    }

private:
    std::vector<std::pair<int, std::function<void(Args...)>>> listeners_;
    int nextId_ = 0;
};

// A handler bound in data: a method by name on an object or component, with an optional
// argument, called through the reflection registry.
struct PersistentCall {
    Ref<Object> target;
    std::string method;
    reflect::JsonValue argument;

    // False (and a console line) when the target is gone or has no such method.
    bool Invoke() const;

    template <class D>
    static void Describe(D& d) {
        d.Field("target", &PersistentCall::target);
        d.Field("method", &PersistentCall::method);
        d.Field("argument", &PersistentCall::argument);
    }
};

// A click event: the data-bound calls first, in order, then the code listeners.
class ButtonClickedEvent : public UiEvent<> {
public:
    std::vector<PersistentCall> persistentCalls;
    void Invoke() const;
};

}  // namespace engine

namespace engine::reflect {

// An array of bound calls, or {"persistentCalls": [...]}.
template <>
struct Codec<ButtonClickedEvent> {
    static void Read(const Json& j, ButtonClickedEvent& out, LoadContext& ctx) {
        const Json* calls = io::Find(j, "persistentCalls");
        ReadValue(calls ? *calls : j, out.persistentCalls, ctx);
    }
    static void Write(const ButtonClickedEvent& v, Json& out, SaveContext& ctx) {
        WriteInto(v.persistentCalls, out, ctx);
    }
};

}  // namespace engine::reflect
