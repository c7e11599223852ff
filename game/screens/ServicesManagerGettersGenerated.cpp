#include "game/screens/ServicesManagerGettersGenerated.h"

#include "analytics/center/AnalyticsCenter.h"
#include "framework/services/ServicesManager.h"
#include "game/basics/SkinShop.h"
#include "monetization/consent/GDPRManager.h"
#include "monetization/idfa/IdfaManager.h"

namespace Velkor::ServicesManager {

// The registry finds or creates the shop's controller in the scene; the game sees that
// component only through its shop interface.
SkinShop* GetSubShopController(Velkor::Services::ServicesManager&) { return SkinShop::Service(); }

Velkor::Services::ExternalServices::Analytics::AnalyticsCenter* GetAnalyticsCenter(
    Velkor::Services::ServicesManager& services) {
    return services.GetService<Velkor::Services::ExternalServices::Analytics::AnalyticsCenter>();
}

Velkor::Services::ExternalServices::GDPR::GDPRManager* GetGDPRManager(Velkor::Services::ServicesManager& services) {
    return services.GetService<Velkor::Services::ExternalServices::GDPR::GDPRManager>();
}

Velkor::IDFA::IdfaManager* GetIdfaManager(Velkor::Services::ServicesManager& services) {
    return services.GetService<Velkor::IDFA::IdfaManager>();
}

}  // namespace Velkor::ServicesManager
