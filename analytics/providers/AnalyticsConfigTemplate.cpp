/*
 * Registers the configuration classes with reflection and gives each one its defaults in its
 * constructor. The registration makes the classes discoverable as subclasses of the template,
 * which is how the settings list finds them and creates the ones the asset lacks. A configuration
 * created that way carries just what its constructor sets, so a provider's name and default flags
 * are decided here.
 */
#include "analytics/providers/AnalyticsConfigTemplate.h"

#include "analytics/providers/ProvidersNaming.h"
#include "engine/reflect/Reflect.h"

namespace Velkor::Services::ExternalServices::Analytics {

namespace {
constexpr const char* kLinkToGameStats = "Window/GameStats/Select Settings";
constexpr const char* kLinkToSocial = "Window/SocialNetwork/Edit Settings";

// Registration order is the order the settings list is built in before its sort.
const int registered_ = [] {
    namespace r = engine::reflect;
    // The settings list accepts only types whose full name begins with "Velkor", so a class
    // registered under another prefix would be left out of it.
    const std::string ns = "Velkor.Services.ExternalServices.Analytics.";
    // These four fields belong to the base, which the registrations below name as their parent; a
    // subclass adds only fields of its own.
    r::Register<AnalyticsConfigTemplate, engine::Asset>(ns + "AnalyticsConfigTemplate")
        .Field("name", &AnalyticsConfigTemplate::name)
        .Field("linkToMenu", &AnalyticsConfigTemplate::linkToMenu)
        .Field("useForGamePlay", &AnalyticsConfigTemplate::useForGamePlay)
        .Field("useForUA", &AnalyticsConfigTemplate::useForUA);
    r::Register<AttributionAnalyticsConfig, AnalyticsConfigTemplate>(ns + "AttributionAnalyticsConfig")
        .Field("ForProduction", &AttributionAnalyticsConfig::ForProduction)
        .Field("AppTokenIOS", &AttributionAnalyticsConfig::AppTokenIOS)
        .Field("IAPEventTokenIOS", &AttributionAnalyticsConfig::IAPEventTokenIOS)
        .Field("AppTokenAndroid", &AttributionAnalyticsConfig::AppTokenAndroid)
        .Field("IAPEventTokenAndroid", &AttributionAnalyticsConfig::IAPEventTokenAndroid);
    r::Register<EditorAnalyticsProviderConfiguration, AnalyticsConfigTemplate>(
        ns + "EditorAnalyticsProviderConfiguration");
    r::Register<SocialAnalyticsConfig, AnalyticsConfigTemplate>(ns + "SocialAnalyticsConfig");
    r::Register<AppAnalyticsConfig, AnalyticsConfigTemplate>(ns + "AppAnalyticsConfig");
    r::Register<GameStatsConfig, AnalyticsConfigTemplate>(ns + "GameStatsConfig");
    r::Register<UAAnalyticsConfig, AnalyticsConfigTemplate>(ns + "UAAnalyticsConfig");
    r::Register<WebGLAnalyticsConfig, AnalyticsConfigTemplate>(ns + "WebGLAnalyticsConfig");
    return 0;
}();
}  // namespace

// The name is also the key the settings list is sorted by, so changing it moves the entry.
AttributionAnalyticsConfig::AttributionAnalyticsConfig() { name = ProvidersNaming::ATTRIBUTION; }

// Both use flags start false and change through SetUA and SetGamePlay.
EditorAnalyticsProviderConfiguration::EditorAnalyticsProviderConfiguration() {
    name = ProvidersNaming::EDITOR_PROVIDER;
}

SocialAnalyticsConfig::SocialAnalyticsConfig() {
    name = ProvidersNaming::SOCIAL;
    // Set here because the template's default is false; this class and GameStatsConfig are the two
    // that turn it on in their constructors.
    useForGamePlay = true;
    linkToMenu = kLinkToSocial;
}

AppAnalyticsConfig::AppAnalyticsConfig() { name = ProvidersNaming::APP_ANALYTICS; }

GameStatsConfig::GameStatsConfig() {
    name = ProvidersNaming::GAME_STATS;
    useForGamePlay = true;
    linkToMenu = kLinkToGameStats;
}

UAAnalyticsConfig::UAAnalyticsConfig() { name = ProvidersNaming::USER_ACQUISITION; }

WebGLAnalyticsConfig::WebGLAnalyticsConfig() { name = ProvidersNaming::WEBGL; }

}  // namespace Velkor::Services::ExternalServices::Analytics
