/*
 * Keeps two ordered subscriber lists and calls them back when told to. Each subscription is first
 * checked against the current ServicesManager: if the stage it waits for has already passed, an
 * error is logged and the action is dropped, not run late. Otherwise Add stores it, and Raise runs
 * it when the matching Invoke call comes. Raising leaves the list intact, and nothing here takes a
 * lock.
 */
#include "framework/services/ServicesManagerEvents.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/Statics.h"
#include "framework/services/ServicesManager.h"

namespace Velkor::Services {

namespace {
struct EventLists {
    std::vector<std::pair<const void*, ServicesManagerEvents::Action>> instantiated, initialized;
};
// Built on first use, so a subscriber in another file's static initialiser finds the lists
// whatever the initialisation order.
EventLists& L() {
    static EventLists lists;
    return lists;
}
const engine::StaticReset reset_([] { L() = EventLists{}; });
}  // namespace

void ServicesManagerEvents::Add(Handlers& handlers, const void* key, Action action) {
    Remove(handlers, key);
    handlers.emplace_back(key, std::move(action));
}

void ServicesManagerEvents::Remove(Handlers& handlers, const void* key) {
    handlers.erase(std::remove_if(handlers.begin(), handlers.end(), [key](auto& h) { return h.first == key; }),
                   handlers.end());
}

void ServicesManagerEvents::Raise(const Handlers& handlers) {
    // Runs over a copy because an action may subscribe or unsubscribe and so shift the live list.
    // A subscriber removed midway is still called this time, and one added waits for the next
    // raise.
    auto snapshot = handlers;
    for (auto& [key, action] : snapshot)
        if (action) action();
}

void ServicesManagerEvents::SubscribeOnServicesInstantiated(const void* key, Action action) {
    ServicesManager* registry = ServicesManager::Instance();
    // A null registry counts as "not yet instantiated", so early subscribers are accepted.
    if (registry && registry->IsInstantiated()) {
        engine::Debug::LogError(
            "[ServicesManager] Services were already instantiated. You should subscribe to "
            "OnServicesInstantiated event on Awake.");
        return;
    }
    Add(L().instantiated, key, std::move(action));
}

void ServicesManagerEvents::UnsubscribeOnServicesInstantiated(const void* key) { Remove(L().instantiated, key); }

void ServicesManagerEvents::SubscribeOnServicesInitialized(const void* key, Action action) {
    ServicesManager* registry = ServicesManager::Instance();
    if (registry && registry->IsInitialized()) {
        engine::Debug::LogError(
            "[ServicesManager] Services were already initialized. You should subscribe to "
            "OnServicesInitialized event on Awake.");
        return;
    }
    Add(L().initialized, key, std::move(action));
}

void ServicesManagerEvents::UnsubscribeOnServicesInitialized(const void* key) { Remove(L().initialized, key); }

void ServicesManagerEvents::InvokeOnServicesInstantiated() { Raise(L().instantiated); }
void ServicesManagerEvents::InvokeOnServicesInitialized() { Raise(L().initialized); }

}  // namespace Velkor::Services
