/*
 * Shared helpers that bring up an analytics center in a test scene and turn what was sent or
 * stored into text a test can compare. RegistryFixture::Start() has to run first, since Center()
 * looks the service up through the registry that Start() creates and gives null before that. The
 * Describe overloads end in one sorted format, and the Stored functions read the engine's
 * preferences directly.
 */
#include "AnalyticsTestSupport.h"

#include "engine/core/SceneObject.h"
#include "engine/storage/Prefs.h"
#include "framework/json/JSON.h"

namespace AnalyticsTesting {

namespace {
const char* TypeName(const A::EventParameter& value) {
    // Indexed by the variant's active alternative, so the order here must match the order of types
    // in EventParameter.
    static const char* names[] = {"null", "string", "int", "float", "bool"};
    return names[value.index()];
}
}  // namespace

std::string Describe(const std::map<std::string, A::EventParameter>& parameters) {
    std::string out;
    for (const auto& [key, value] : parameters) {
        if (key == "id") continue;
        out += (out.empty() ? "" : "; ") + key + "=" + A::ParameterText(value) + ":" + TypeName(value);
    }
    return out;
}

std::string Describe(const A::EventParameters& parameters) {
    std::map<std::string, A::EventParameter> sorted;
    // Sorting through a map makes the text independent of sending order; if a key comes twice, the
    // later value is kept.
    for (const auto& [key, value] : parameters) sorted[key] = value;
    return Describe(sorted);
}

bool IsEventId(const std::string& text, int64_t unixSeconds) {
    const std::string prefix = std::to_string(unixSeconds) + "_";
    // Searching backwards from position 0 can match only at the start. For ten-digit seconds the
    // prefix has 11 characters, so the whole id must have 43.
    if (text.rfind(prefix, 0) != 0 || text.size() != prefix.size() + 32) return false;
    for (std::size_t i = prefix.size(); i < text.size(); ++i) {
        const char c = text[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

A::AnalyticsCenter& RegistryFixture::Start() {
    const std::string centerType = "Velkor.Services.ExternalServices.Analytics.AnalyticsCenter";
    settings_.registeredServices = {centerType};
    settings_.servicesAssemblyNames = {centerType};
    auto& object = engine::SceneObject::Create("Services");
    object.SetActive(false);
    // The object is inactive while the component is added, so the settings are in place before it
    // is activated. The registry receives the address of settings_, so the fixture must outlive
    // its use.
    registry_ = &object.AddComponent<Velkor::Services::ServicesManager>();
    registry_->SetSettings(&settings_);
    object.SetActive(true);
    return *Center();
}

A::AnalyticsCenter* RegistryFixture::Center() const {
    return registry_ ? registry_->GetService<A::AnalyticsCenter>() : nullptr;
}

std::string StoredText(const std::string& key) { return engine::Prefs::GetString(key); }

std::string StoredRecord(const std::string& key) {
    auto envelope = Velkor::Libs::JSON::JSONNode::Parse(StoredText(key));
    return envelope["data"][0].ToString();
}

std::string FixtureRoot(const std::string& name) { return std::string(GOLF_TEST_DIR) + "/analytics/fixtures/" + name; }

}  // namespace AnalyticsTesting
