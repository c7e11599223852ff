/*
 * Makes the mediation settings known to the reflection system under their field names and gives
 * each new configuration the provider's name. MediationProvider::Init later receives such an
 * object as its specific configuration and takes the SDK key and the Android unit ids from it.
 */
#include "monetization/mediation/MediationSdkConfig.h"

#include "engine/reflect/Reflect.h"
#include "monetization/mediation/MediationProvider.h"

namespace Velkor::Services::Monetization::Ads {

namespace {
// Each text is the registered name of the member beside it. The compiler checks the member but not
// the text, so a renamed member needs its text looked at by hand.
const auto reg_ = engine::reflect::Register<MediationSdkConfig, AdsConfigTemplate>(
                      "Velkor.Services.Monetization.Ads.MediationSdkConfig")
                      .Field("sdkKey", &MediationSdkConfig::sdkKey)
                      .Field("androidRewardedVideoId", &MediationSdkConfig::androidRewardedVideoId)
                      .Field("androidInterstitialVideoId", &MediationSdkConfig::androidInterstitialVideoId)
                      .Field("androidBannerId", &MediationSdkConfig::androidBannerId)
                      .Field("iosRewardedVideoId", &MediationSdkConfig::iosRewardedVideoId)
                      .Field("iosInterstitialVideoId", &MediationSdkConfig::iosInterstitialVideoId)
                      .Field("iosBannerId", &MediationSdkConfig::iosBannerId)
                      .Field("androidChinaRewardedVideoId", &MediationSdkConfig::androidChinaRewardedVideoId)
                      .Field("androidChinaInterstitialVideoId", &MediationSdkConfig::androidChinaInterstitialVideoId)
                      .Field("androidChinaBannerId", &MediationSdkConfig::androidChinaBannerId)
                      .Field("iosChinaRewardedVideoId", &MediationSdkConfig::iosChinaRewardedVideoId)
                      .Field("iosChinaInterstitialVideoId", &MediationSdkConfig::iosChinaInterstitialVideoId)
                      .Field("iosChinaBannerId", &MediationSdkConfig::iosChinaBannerId)
                      .Field("displayIntegrationHelper", &MediationSdkConfig::displayIntegrationHelper);
}  // namespace

// Taken from the provider's constant, so configuration and provider carry the same name,
// "Mediation", even if the constant changes.
MediationSdkConfig::MediationSdkConfig() { name = MediationProvider::PROVIDER_NAME; }

}  // namespace Velkor::Services::Monetization::Ads
