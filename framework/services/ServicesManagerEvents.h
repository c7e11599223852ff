#pragma once
#include <functional>
#include <utility>
#include <vector>

namespace Velkor::Services {

// The registry's two announcements. A subscriber is identified by a key of its choice
// (usually its own address): subscribing the same key again replaces the earlier
// subscription and moves it last, so one subscriber is called at most once.
class ServicesManagerEvents {
public:
    using Action = std::function<void()>;

    static void SubscribeOnServicesInstantiated(const void* key, Action action);
    static void UnsubscribeOnServicesInstantiated(const void* key);
    static void SubscribeOnServicesInitialized(const void* key, Action action);
    static void UnsubscribeOnServicesInitialized(const void* key);

    static void InvokeOnServicesInstantiated();
    static void InvokeOnServicesInitialized();

private:
    using Handlers = std::vector<std::pair<const void*, Action>>;
    static void Add(Handlers& handlers, const void* key, Action action);
    static void Remove(Handlers& handlers, const void* key);
    static void Raise(const Handlers& handlers);
};

}  // namespace Velkor::Services
