#pragma once
#include <functional>
#include <string>

#include "analytics/center/EventParameters.h"

namespace Velkor::Services::ExternalServices::Analytics {

// Watches what the providers are handed, for tools outside the system (a recorded run of
// the whole game). It sees each event as the provider receives it, after the center's
// normalisation and waits, so the watcher and the provider agree on every field.
class ProviderObserver {
public:
    using EventListener = std::function<void(const std::string& provider, const std::string& event, float value,
                                             const EventParameters& parameters)>;
    static int Listen(EventListener listener);
    static void Unlisten(int id);

    // The center calls this on the main thread just before it hands an event to a provider.
    static void EventDelivered(const std::string& provider, const std::string& event, float value,
                               const EventParameters& parameters);
    static void Reset();
};

}  // namespace Velkor::Services::ExternalServices::Analytics
