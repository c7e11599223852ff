/*
 * Finds the center through the service registry and sends game-play events to it, doing nothing
 * when there is none.
 */
#include "analytics/events/AnalyticsCenterLookup.h"

#include <memory>

#include "analytics/center/AnalyticsCenter.h"
#include "framework/services/ServicesManager.h"

namespace Velkor::Services::ExternalServices::Analytics {

AnalyticsCenter* AnalyticsCenterFromRegistry() {
    ServicesManager* registry = ServicesManager::Instance();
    if (!registry || !registry->IsInstantiated()) return nullptr;
    return registry->GetService<AnalyticsCenter>();
}

void SendGamePlayToCenter(const std::string& name, EventParameters parameters) {
    AnalyticsCenter* center = AnalyticsCenterFromRegistry();
    if (!center) return;
    // The parameters move into a shared map because the send may outlive this call while it waits
    // for providers.
    center->SendGamePlayEvent(name, 1, std::make_shared<EventParameters>(std::move(parameters)));
}

}  // namespace Velkor::Services::ExternalServices::Analytics
