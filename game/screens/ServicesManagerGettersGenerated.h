#pragma once

namespace Velkor::Services {
class ServicesManager;
}
namespace Velkor::Services::ExternalServices::Analytics {
class AnalyticsCenter;
}
class SkinShop;

// One typed getter per service of the registry's list that the game has.
namespace Velkor::ServicesManager {

// The shop service through the game's view of it; null without a shop.
SkinShop* GetSubShopController(Velkor::Services::ServicesManager& services);
Velkor::Services::ExternalServices::Analytics::AnalyticsCenter* GetAnalyticsCenter(
    Velkor::Services::ServicesManager& services);

}  // namespace Velkor::ServicesManager
