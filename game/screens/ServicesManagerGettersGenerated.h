#pragma once

namespace Velkor::Services {
class ServicesManager;
}
namespace Velkor::Services::ExternalServices::Analytics {
class AnalyticsCenter;
}
namespace Velkor::Services::ExternalServices::GDPR {
class GDPRManager;
}
namespace Velkor::IDFA {
class IdfaManager;
}
class SkinShop;

// One typed getter per service of the registry's list that the game has.
namespace Velkor::ServicesManager {

// The shop service through the game's view of it; null without a shop.
SkinShop* GetSubShopController(Velkor::Services::ServicesManager& services);
Velkor::Services::ExternalServices::Analytics::AnalyticsCenter* GetAnalyticsCenter(
    Velkor::Services::ServicesManager& services);
Velkor::Services::ExternalServices::GDPR::GDPRManager* GetGDPRManager(Velkor::Services::ServicesManager& services);
Velkor::IDFA::IdfaManager* GetIdfaManager(Velkor::Services::ServicesManager& services);

}  // namespace Velkor::ServicesManager
