/*
 * Connects the provider interface to the game-statistics SDK. Init creates the scene object that
 * carries the SDK's components and starts it; after that, events and purchases are passed on as
 * direct SDK calls, with prices converted to cents first.
 */
#include "analytics/providers/GameStatsProvider.h"

#include <cmath>

#include "analytics/providers/ProvidersNaming.h"
#include "device/sdk/GameStats.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Reflect.h"

namespace Velkor::Services::ExternalServices::Analytics {

namespace {
const auto reg_ = engine::reflect::Register<GameStatsProvider, IAnalyticsProvider>(
    "Velkor.Services.ExternalServices.Analytics.GameStatsProvider");
constexpr const char* kAndroidStoreItemType = "IAP";
}  // namespace

std::string GameStatsProvider::Name() const { return ProvidersNaming::GAME_STATS; }

void GameStatsProvider::Init(AnalyticsConfigTemplate* config) {
    // Without a configuration nothing is created or started, and the queued callbacks stay unrun.
    if (!config) {
        WarningAboutNullConfig();
        return;
    }
    configuration = config;
    auto& host = engine::SceneObject::Create(device::GameStats::kObjectName);
    // The SDK's components live on this object, so it must outlast the scene it was created in.
    host.KeepAcrossSceneLoads();
    host.AddComponent<device::GameStats>();
    host.AddComponent<device::GameStatsSpecialEvents>();
    device::GameStats::Initialise();
    // Last, so that a callback runs after the SDK has been started.
    FlushInitCallBacks();
}

int GameStatsProvider::AmountInCents(double unitPrice) {
    // Rounded, not truncated: 4.99 is 499 cents, not 498 or 400.
    return static_cast<int>(std::lround(unitPrice * 100.0));
}

void GameStatsProvider::SendTransaction(const std::string& productId, const std::string& currencyCode, int,
                                        double unitPrice, const std::string&, const std::string& receipt,
                                        const std::string& signature, const std::string&) {
    // The amount is that of one unit: a price of 4.99 is sent as 499 whatever the quantity.
    device::GameStats::BusinessEventAndroid(currencyCode, AmountInCents(unitPrice), kAndroidStoreItemType, productId,
                                            "", receipt, signature);
}

void GameStatsProvider::SendEvent(const std::string& key, float value, const EventParameters&) {
    device::GameStats::DesignEvent(key, value);
}

}  // namespace Velkor::Services::ExternalServices::Analytics
