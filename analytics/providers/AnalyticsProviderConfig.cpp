/*
 * Builds the shared settings object and its list of configurations, one for each registered
 * configuration class that passes the name test. The first Instance call loads the asset or makes
 * an empty one, then fills the list from three sources in turn: the asset's own entries, objects
 * already in memory, and fresh defaults. The objects made here are owned by a module-wide state,
 * while the list holds only references to them.
 */
#include "analytics/providers/AnalyticsProviderConfig.h"

#include <algorithm>
#include <memory>

#include "engine/assets/Resources.h"
#include "engine/core/Statics.h"
#include "engine/reflect/Reflect.h"

namespace Velkor::Services::ExternalServices::Analytics {

namespace {
struct ConfigState {
    engine::Ref<AnalyticsProviderConfig> _instance;
    // What this module made itself: the empty asset when none is stored, and the default
    // configurations of classes the asset does not list.
    std::unique_ptr<AnalyticsProviderConfig> created;
    // Held by pointer, so the objects stay at the same address when this vector grows and
    // references to them remain usable.
    std::vector<std::unique_ptr<AnalyticsConfigTemplate>> createdConfigurations;
};
// A function-local static is built at first use, so it does not depend on the initialisation order
// of other files.
ConfigState& C() {
    static ConfigState c;
    return c;
}
const engine::StaticReset reset_([] { C() = ConfigState{}; });

const auto reg_ = engine::reflect::Register<AnalyticsProviderConfig, engine::Asset>(
                      "Velkor.Services.ExternalServices.Analytics.AnalyticsProviderConfig")
                      .Field("configurations", &AnalyticsProviderConfig::configurations);

// Only a reservation; a longer list simply grows.
constexpr std::size_t kExpectedClasses = 16;

// Compares the exact type, so an object of a derived class is not taken for its base class.
bool IsExactly(const engine::Object& object, const engine::reflect::TypeInfo& type) {
    return engine::reflect::Of(object) == &type;
}

AnalyticsConfigTemplate* FromAsset(const engine::reflect::TypeInfo& type) {
    AnalyticsProviderConfig* held = C()._instance.Get();
    if (!held) return nullptr;
    for (const auto& entry : held->configurations)
        if (entry && IsExactly(*entry, type)) return entry.Get();
    return nullptr;
}

AnalyticsConfigTemplate* AlreadyLoaded(const engine::reflect::TypeInfo& type) {
    for (AnalyticsConfigTemplate* loaded : engine::Resources::FindLoaded<AnalyticsConfigTemplate>())
        if (IsExactly(*loaded, type)) return loaded;
    // Defaults made by an earlier call are found here, so rebuilding the list does not create a
    // second one.
    for (const auto& made : C().createdConfigurations)
        if (IsExactly(*made, type)) return made.get();
    return nullptr;
}

AnalyticsConfigTemplate* CreateDefault(const engine::reflect::TypeInfo& type) {
    std::unique_ptr<engine::Object> made = type.Create();
    auto* config = dynamic_cast<AnalyticsConfigTemplate*>(made.get());
    if (!config) return nullptr;
    // Released only after the cast succeeds; on failure the unique_ptr still owns the object and
    // destroys it.
    made.release();
    C().createdConfigurations.emplace_back(config);
    return config;
}

bool IsOwnConfigurationClass(const engine::reflect::TypeInfo& type) {
    // Searching backwards from position 0 can match only at the start: "Velkor.A" gives 0,
    // "My.Velkor" gives npos.
    return type.fullName.rfind("Velkor", 0) == 0;
}
}  // namespace

AnalyticsProviderConfig& AnalyticsProviderConfig::Instance() {
    if (!C()._instance) InitInstance();
    return *C()._instance;
}

void AnalyticsProviderConfig::InitInstance() {
    auto* loaded = engine::Resources::Load<AnalyticsProviderConfig>(filePath + "/" + fileName);
    if (!loaded) {
        C().created = std::make_unique<AnalyticsProviderConfig>();
        loaded = C().created.get();
    }
    // Has to be set before the list is built, because FromAsset reads the stored entries through
    // it.
    C()._instance = loaded;
    loaded->configurations = GetTypesOfAnalyticsConfig();
}

std::vector<engine::Ref<AnalyticsConfigTemplate>> AnalyticsProviderConfig::GetTypesOfAnalyticsConfig() {
    std::vector<engine::Ref<AnalyticsConfigTemplate>> list;
    list.reserve(kExpectedClasses);
    const auto* base = engine::reflect::Of<AnalyticsConfigTemplate>();
    for (const auto* type : engine::reflect::SubclassesOf(*base)) {
        if (!IsOwnConfigurationClass(*type)) continue;
        AnalyticsConfigTemplate* config = FromAsset(*type);
        if (!config) config = AlreadyLoaded(*type);
        if (!config) config = CreateDefault(*type);
        if (config) list.emplace_back(config);
    }
    // Null results were skipped above, so the comparison can dereference both sides. Entries with
    // equal names keep their registration order.
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a->name < b->name; });
    return list;
}

// The lookup goes through the shared instance's entries, not those of the object this is called
// on.
void AnalyticsProviderConfig::SetupConfiguration() { configurations = GetTypesOfAnalyticsConfig(); }

}  // namespace Velkor::Services::ExternalServices::Analytics
