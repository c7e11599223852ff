/*
 * Records what the analytics centre sends during a test and runs the ads service inside a real
 * service registry. Start builds the registry with the analytics centre and the ads service, then
 * steps frames until the service has reported or ten frames have passed. Events and user
 * properties reach the recorder, which appends them to the one shared record behind Received();
 * the tests query that record by event name. Settings are changed on the shared configuration
 * instance, so changes meant for the start have to be made before Start.
 */
#include "AdsTestSupport.h"

#include <nlohmann/json.hpp>

#include "analytics/providers/ProvidersNaming.h"
#include "device/Profile.h"
#include "device/sdk/MediationSdk.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Statics.h"
#include "engine/reflect/Reflect.h"
#include "engine/storage/Prefs.h"
#include "framework/json/JSON.h"
#include "monetization/mediation/MediationSdkConfig.h"

namespace AdsTesting {

namespace {
// Registered under a name during static initialisation, so that the recorder can be created by
// reflection without a test constructing it.
const auto reg_ = engine::reflect::Register<AdsEventsRecorder, A::IAnalyticsProvider>(
    "Velkor.Tests.Monetization.AdsEventsRecorder");
// Empties the shared record when the engine resets its statics, so counts do not carry over from
// one test to the next.
const engine::StaticReset reset_([] { Received() = Seen{}; });

void Property(const std::string& name, std::string value) { Received().properties.push_back({name, std::move(value)}); }

Ads::MediationSdkConfig& Mediation() {
    return dynamic_cast<Ads::MediationSdkConfig&>(*Ads::AdsConfigProvider::Instance().MediationConfig());
}
}  // namespace

// A local static is built on first use, so the record exists for any caller, whatever the order of
// static initialisation.
Seen& Received() {
    static Seen seen;
    return seen;
}

// The marker keeps a missing parameter apart from an empty one. Parsing it as a number throws, so
// a test that expects a number fails visibly.
std::string SeenEvent::Text(const std::string& key) const {
    auto it = parameters.find(key);
    return it == parameters.end() ? "<absent>" : A::ParameterText(it->second);
}

std::vector<std::string> Seen::Names() const {
    std::vector<std::string> names;
    for (const auto& e : events) names.push_back(e.name);
    return names;
}

int Seen::Count(const std::string& name) const {
    int n = 0;
    for (const auto& e : events) n += e.name == name ? 1 : 0;
    return n;
}

// Searches from the newest event back and returns null when there is none. The pointer leads into
// the vector, so it must not be kept across frames that may record another event.
const SeenEvent* Seen::Last(const std::string& name) const {
    for (auto it = events.rbegin(); it != events.rend(); ++it)
        if (it->name == name) return &*it;
    return nullptr;
}

std::string AdsEventsRecorder::Name() const { return A::ProvidersNaming::SOCIAL; }

void AdsEventsRecorder::SendEvent(const std::string& key, float value, const A::EventParameters& parameters) {
    SeenEvent e{key, value, {}};
    for (const auto& [k, v] : parameters) e.parameters[k] = v;
    Received().events.push_back(std::move(e));
}

// Each overload puts its type in front of the value, so a test can tell the integer 1, "int:1",
// from the text "string:1".
void AdsEventsRecorder::SetUserProperty(const std::string& name, int value) {
    Property(name, "int:" + std::to_string(value));
}
void AdsEventsRecorder::SetUserProperty(const std::string& name, float value) {
    Property(name, "float:" + std::to_string(value));
}
void AdsEventsRecorder::SetUserProperty(const std::string& name, const std::string& value) {
    Property(name, "string:" + value);
}
void AdsEventsRecorder::SetUserProperty(const std::string& name, bool value) {
    Property(name, std::string("bool:") + (value ? "True" : "False"));
}

AdsFixture::AdsFixture() = default;
AdsFixture::~AdsFixture() = default;

Ads::AdsManager& AdsFixture::Start() {
    const std::string center = "Velkor.Services.ExternalServices.Analytics.AnalyticsCenter";
    const std::string ads = "Velkor.Services.Monetization.Ads.AdsManager";
    settings_.registeredServices = {center, ads};
    settings_.servicesAssemblyNames = {center, ads};
    auto& object = engine::SceneObject::Create("Services");
    // The object stays inactive until the registry has its settings; activating it earlier would
    // let the registry run without them.
    object.SetActive(false);
    registry_ = &object.AddComponent<Velkor::Services::ServicesManager>();
    registry_->SetSettings(&settings_);
    object.SetActive(true);
    // The limit lets a start that is meant to fail return as well, so callers that expect success
    // check HasBeenInit or what follows from it.
    for (int frame = 0; frame < 10 && !Ads::AdsManager::HasBeenInit(); ++frame) harness_.Step();
    return Manager();
}

// Valid only once Start has created the registry; before that the pointer is null.
Ads::AdsManager& AdsFixture::Manager() const { return *registry_->GetService<Ads::AdsManager>(); }

std::vector<std::string> AdsFixture::SdkCalls() const { return device::MediationSdk::Log().Methods(); }
size_t AdsFixture::SdkCount(const std::string& method) const { return device::MediationSdk::Log().Count(method); }
const std::string& AdsFixture::RewardedId() const { return Mediation().androidRewardedVideoId; }
const std::string& AdsFixture::InterstitialId() const { return Mediation().androidInterstitialVideoId; }

void AdsFixture::UseLoadingScreen() {
    auto screen = std::make_unique<engine::Template>();
    screen->data = nlohmann::json::parse(R"({"objects": [{"id": 1, "name": "LoadingScreen"}]})");
    // Ownership passes to the resources, so the setting is filled from the reference that Add
    // returns.
    auto& added = engine::Resources::Add("Prefabs/Tests/LoadingScreen", std::move(screen));
    Settings().loadingScreenTemplate = dynamic_cast<engine::Template*>(&added);
}

bool AdsFixture::LoadingScreenShown() const { return engine::SceneObject::Find("LoadingScreen") != nullptr; }

std::string StoredRecord(const std::string& key) {
    // The stored text is an envelope whose "data" array holds the record as its first element.
    auto envelope = Velkor::Libs::JSON::JSONNode::Parse(engine::Prefs::GetString(key));
    return envelope["data"][0].ToString();
}

}  // namespace AdsTesting
