/*
 * Finds the ads settings asset on first use, or makes one with defaults, then attaches the
 * settings object of the single registered AdsConfigTemplate subclass. The provider is cached in
 * shared static state that GetMediationConfig also reads, so the order of steps in Instance
 * matters. Objects made here rather than loaded are owned by that same state.
 */
#include "monetization/ads/AdsConfigProvider.h"

#include <memory>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/Statics.h"
#include "engine/reflect/Reflect.h"
#include "framework/logging/ShellLog.h"

namespace Velkor::Services::Monetization::Ads {

namespace {
struct ConfigState {
    engine::Ref<AdsConfigProvider> instance;
    // What the lookup made itself when nothing was stored.
    std::unique_ptr<AdsConfigProvider> created;
    // Keeps the objects from CreateDefault alive, as their callers receive only a raw pointer.
    std::vector<std::unique_ptr<AdsConfigTemplate>> createdConfigurations;
};
// A function-local static is built on the first call, so the state is ready even if another static
// initialiser asks for it.
ConfigState& C() {
    static ConfigState c;
    return c;
}
// Replacing the state drops the cached provider and destroys the objects created here, so pointers
// to them must not be kept across a reset.
const engine::StaticReset reset_([] { C() = ConfigState{}; });

const int registered_ = [] {
    namespace r = engine::reflect;
    r::Register<AdsConfigTemplate, engine::Asset>("Velkor.Services.Monetization.Ads.AdsConfigTemplate")
        .Field("name", &AdsConfigTemplate::name);
    r::Register<AdsConfigProvider, engine::Asset>("Velkor.Services.Monetization.Ads.AdsConfigProvider")
        .Field("timeBetweenAds", &AdsConfigProvider::timeBetweenAds)
        .Field("loadingScreenTemplate", &AdsConfigProvider::loadingScreenTemplate)
        .Field("bannerPosition", &AdsConfigProvider::bannerPosition)
        .Field("rewardedPreloadingType", &AdsConfigProvider::rewardedPreloadingType)
        .Field("interstitialPreloadingType", &AdsConfigProvider::interstitialPreloadingType)
        .Field("adMobIOSId", &AdsConfigProvider::adMobIOSId)
        .Field("adMobAndroidId", &AdsConfigProvider::adMobAndroidId)
        .Field("adMobChinaIOSId", &AdsConfigProvider::adMobChinaIOSId)
        .Field("adMobChinaAndroidId", &AdsConfigProvider::adMobChinaAndroidId)
        .Field("rewardedAvailable", &AdsConfigProvider::rewardedAvailable)
        .Field("interstitialAvailable", &AdsConfigProvider::interstitialAvailable)
        .Field("adFinishesWithSuccess", &AdsConfigProvider::adFinishesWithSuccess)
        .Field("loadingTime", &AdsConfigProvider::loadingTime)
        .Field("displayTime", &AdsConfigProvider::displayTime)
        .Field("mediationConfig", &AdsConfigProvider::mediationConfig);
    return 0;
}();

AdsConfigTemplate* CreateDefault(const engine::reflect::TypeInfo& type) {
    std::unique_ptr<engine::Object> made = type.Create();
    auto* config = dynamic_cast<AdsConfigTemplate*>(made.get());
    if (!config) return nullptr;
    // Ownership moves to the list only after the cast has succeeded; on a failed cast, made still
    // owns the object and destroys it on return.
    made.release();
    C().createdConfigurations.emplace_back(config);
    return config;
}
}  // namespace

AdsConfigProvider& AdsConfigProvider::Instance() {
    if (C().instance) return *C().instance;
    auto* loaded = engine::Resources::Load<AdsConfigProvider>(filePath + "/" + fileName);
    if (!loaded) {
        C().created = std::make_unique<AdsConfigProvider>();
        loaded = C().created.get();
    }
    // Must come before SetupConfiguration: GetMediationConfig looks here for the provider, and
    // without it the configuration the asset already names would be passed over.
    C().instance = loaded;
    loaded->SetupConfiguration();
    return *loaded;
}

// Overwrites whatever the asset listed, with null too when the lookup fails.
void AdsConfigProvider::SetupConfiguration() { mediationConfig = GetMediationConfig(); }

AdsConfigTemplate* AdsConfigProvider::GetMediationConfig() {
    using Velkor::Tools::LogSource;
    using Velkor::Tools::ShellLog;
    // Reflection supplies the settings class, so this code names no particular provider.
    auto classes = engine::reflect::SubclassesOf(*engine::reflect::Of<AdsConfigTemplate>());
    if (classes.size() > 1) {
        ShellLog::LogError(LogSource::Ads, "Too many Ads provider are installed. No configuration can be chosen");
        return nullptr;
    }
    if (classes.empty()) {
        ShellLog::LogError(LogSource::Ads, "There is no Ads provider installed. No configuration can be used");
        return nullptr;
    }
    const engine::reflect::TypeInfo& type = *classes.front();
    AdsConfigProvider* held = C().instance.Get();
    // The reference is kept only if its exact type is the registered class. One of another type
    // falls through to the stored asset, then to a new object.
    if (held && held->mediationConfig && engine::reflect::Of(*held->mediationConfig) == &type)
        return held->mediationConfig.Get();
    // A class with the simple name Foo is looked up at "Ads/Foo".
    if (auto* stored = engine::Resources::Load<AdsConfigTemplate>(filePath + "/" + type.simpleName)) return stored;
    return CreateDefault(type);
}

}  // namespace Velkor::Services::Monetization::Ads
