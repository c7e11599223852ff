/*
 * Gives a provider the service's general settings and, if the names match with case ignored, the
 * mediation asset as its own configuration.
 */
#include "monetization/ads/IAdsProvider.h"

#include "framework/extensions/InvariantCase.h"
#include "engine/reflect/Reflect.h"
#include "framework/logging/ShellLog.h"
#include "monetization/ads/AdsManager.h"

namespace Velkor::Services::Monetization::Ads {

namespace {
const auto reg_ = engine::reflect::Register<IAdsProvider, engine::Object>("Velkor.Services.Monetization.Ads.IAdsProvider");
}

IAdsProvider::~IAdsProvider() = default;

void IAdsProvider::SetupConfigurations(AdsManager& managerInstance) {
    using Velkor::Tools::ToLowerInvariant;
    GenericConfiguration = managerInstance.GetAdsConfigProvider();
    AdsConfigTemplate* mediation = GenericConfiguration ? GenericConfiguration->MediationConfig() : nullptr;
    if (mediation && ToLowerInvariant(mediation->Name()) == ToLowerInvariant(Name())) {
        SpecificConfiguration = mediation;
        return;
    }
    // Cleared so that a match from an earlier setup is not kept; a provider must therefore expect
    // SpecificConfiguration to be null after the warning.
    SpecificConfiguration.Reset();
    Velkor::Tools::ShellLog::LogWarning(Velkor::Tools::LogSource::Ads, "Couldn't retrieve configuration for " + Name());
}

}  // namespace Velkor::Services::Monetization::Ads
