#include "analytics/events/AnalyticsCenterLookup.h"

#include "analytics/center/AnalyticsCenter.h"
#include "framework/services/ServicesManager.h"

namespace Velkor::Services::ExternalServices::Analytics {

AnalyticsCenter* AnalyticsCenterFromRegistry() {
    ServicesManager* registry = ServicesManager::Instance();
    if (!registry || !registry->IsInstantiated()) return nullptr;
    return registry->GetService<AnalyticsCenter>();
}

}  // namespace Velkor::Services::ExternalServices::Analytics
