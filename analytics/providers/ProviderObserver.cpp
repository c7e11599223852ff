/*
 * Keeps a numbered set of listeners and passes each delivered event to them in the order they were
 * added.
 */
#include "analytics/providers/ProviderObserver.h"

#include <map>

#include "engine/core/Statics.h"

namespace Velkor::Services::ExternalServices::Analytics {

namespace {
struct State {
    std::map<int, ProviderObserver::EventListener> listeners;
    int next = 0;
};
State& S() {
    static State s;
    return s;
}
[[maybe_unused]] const engine::StaticReset reset_([] { ProviderObserver::Reset(); });
}  // namespace

int ProviderObserver::Listen(EventListener listener) {
    // Incremented before use, so the first id is 1 and 0 never names a listener.
    S().listeners[++S().next] = std::move(listener);
    return S().next;
}

void ProviderObserver::Unlisten(int id) { S().listeners.erase(id); }

void ProviderObserver::EventDelivered(const std::string& provider, const std::string& event, float value,
                                      const EventParameters& parameters) {
    if (S().listeners.empty()) return;
    // Iterating a copy lets a listener add or remove listeners; the change takes effect from the
    // next event.
    auto copy = S().listeners;
    for (auto& [id, listener] : copy) listener(provider, event, value, parameters);
}

void ProviderObserver::Reset() { S() = State{}; }

}  // namespace Velkor::Services::ExternalServices::Analytics
