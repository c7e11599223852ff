/*
 * Stores the known applications as JSON text by slug and runs selecting, caching and updating on
 * top of that store. Each read parses the text into a new Application, so changing a returned
 * object alters nothing stored until CacheApp or Set writes it back. The selection lives in two
 * places, the selected slug in the settings asset and the object held by
 * ApplicationController::Application(); SelectApplication and DeselectApplication change both.
 * UpdateApplication writes the change locally first and then sends it to the back end.
 */
#include "persistence/settings/ApplicationSettings.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Statics.h"
#include "engine/reflect/Reflect.h"
#include "persistence/backend/RequestHandler.h"
#include "persistence/settings/WorkspaceSettings.h"

namespace Velkor::Services {
namespace {

namespace json = Velkor::Libs::JSON;

const int registered_ = [] {
    engine::reflect::Register<ApplicationSettings, engine::Asset>("Velkor.Services.ApplicationSettings")
        .Field("applications", &ApplicationSettings::applications)
        .Field("selectedApplication", &ApplicationSettings::selectedApplication)
        .Field("customCachePrefix", &ApplicationSettings::customCachePrefix);
    return 0;
}();

engine::StaticReset reset([] { ApplicationController::Application().reset(); });

}  // namespace

json::JSONNodePtr ApplicationSettings::GetJSON(const std::string& key, const json::JSONNodePtr& defaultValue) const {
    auto it = applications.find(key);
    if (key.empty() || it == applications.end()) return defaultValue;
    return json::JSON::Parse(it->second);
}

Velkor::Libs::JSON::JSONPtr<Application> ApplicationSettings::GetApplication(const std::string& slug,
                                                                 const Velkor::Libs::JSON::JSONPtr<Application>& defaultValue) const {
    json::JSONNodePtr node = GetJSON(slug);
    // Both an unknown slug and a text that is not a JSON object end in the default value.
    if (!node.IsObject()) return defaultValue;
    return Velkor::Libs::JSON::MakeNode<Application>(node.AsObject());
}

Velkor::Libs::JSON::JSONPtr<Application> ApplicationSettings::GetSelectedApplication() const {
    // Null means that nothing is selected or that the selected slug has no usable record.
    if (selectedApplication.empty()) return nullptr;
    return GetApplication(selectedApplication);
}

std::vector<Velkor::Libs::JSON::JSONPtr<Application>> ApplicationSettings::AllApplications() const {
    std::vector<Velkor::Libs::JSON::JSONPtr<Application>> out;
    for (const auto& entry : applications)
        if (auto app = GetApplication(entry.first)) out.push_back(app);
    return out;
}

std::vector<std::string> ApplicationSettings::GetOrganizationsSlug() const {
    std::vector<std::string> slugs;
    // Slugs come in the order of the application map, each once: applications a, b, c of
    // organisations x, y, x give x, y. An application without an organisation adds an empty slug.
    for (const auto& app : AllApplications())
        if (std::find(slugs.begin(), slugs.end(), app->OrgSlug) == slugs.end()) slugs.push_back(app->OrgSlug);
    return slugs;
}

std::vector<Velkor::Libs::JSON::JSONPtr<Application>> ApplicationSettings::GetApplications(const std::string& organizationSlug) const {
    std::vector<Velkor::Libs::JSON::JSONPtr<Application>> out;
    for (const auto& app : AllApplications())
        if (app->OrgSlug == organizationSlug) out.push_back(app);
    return out;
}

void ApplicationSettings::Set(const std::string& slug, const Application& application) {
    Set(slug, application.ToJSON().ToString());
}

void ApplicationSettings::Set(const std::string& slug, const std::string& text) {
    // An empty slug is not stored, in line with GetJSON, which never finds one.
    if (slug.empty()) return;
    applications[slug] = text;
}

Velkor::Libs::JSON::JSONPtr<Application>& ApplicationController::Application() {
    static Velkor::Libs::JSON::JSONPtr<Services::Application> current;
    return current;
}

void ApplicationController::Init(bool) { (void)GetSelectedApplication(); }

Velkor::Libs::JSON::JSONPtr<Application> ApplicationController::GetSelectedApplication() {
    return ApplicationSettings::Instance()->GetSelectedApplication();
}

Velkor::Libs::JSON::JSONPtr<Application> ApplicationController::GetOne(const std::string& slug) {
    return ApplicationSettings::Instance()->GetApplication(slug);
}

Velkor::Libs::JSON::JSONPtr<Application> ApplicationController::SelectApplication(const std::string& slug) {
    auto app = GetOne(slug);
    // An unknown slug returns before anything changes, so the former selection stays.
    if (!app) return nullptr;
    Application() = app;
    CacheApp(*app, true, true);
    WorkspaceSettings::Get();
    return app;
}

void ApplicationController::CacheApp(const Services::Application& application, bool selected, bool save) {
    CacheApp(application.ToJSON(), selected, save);
}

// Saving an asset only means something in the editor; at run time the change stays in memory.
void ApplicationController::CacheApp(const json::JSONObjectPtr& json, bool selected, bool) {
    // The slug inside the JSON becomes the key, so the object must carry "slug".
    const std::string slug = json["slug"].AsString();
    ApplicationSettings& settings = *ApplicationSettings::Instance();
    settings.Set(slug, json.ToString());
    // With selected false the current selection stays as it is rather than being cleared.
    if (selected) settings.selectedApplication = slug;
}

void ApplicationController::DeselectApplication() {
    // The records stay in the settings, so the application can be selected again.
    Application().reset();
    ApplicationSettings::Instance()->selectedApplication.clear();
}

void ApplicationController::RemoveAllApplications() { ApplicationSettings::Instance()->RemoveAllApplications(); }

engine::Promise<json::JSONPtr<Application>> ApplicationController::UpdateApplication(
    const json::JSONObjectPtr& data, std::shared_ptr<const Velkor::Tools::FormFile> file) {
    auto selected = GetSelectedApplication();
    if (!selected)
        return engine::Promise<json::JSONPtr<Services::Application>>::Rejected(
            std::logic_error("No application is selected: nothing to update"));
    // The data is merged into the stored record rather than replacing it, so an update
    // naming a few fields keeps the others instead of resetting them to defaults.
    auto merged = selected->ToJSON();
    // Merging works on top-level keys: data with "name" alone keeps the stored build number, while
    // a "storeConfig" in it replaces the stored one as a whole. Null data merges nothing, and the
    // request still goes out.
    if (!data.IsNullLike())
        for (const auto& key : data.Keys()) merged[key] = data[key];
    selected->Init(merged);
    Application() = selected;
    // Stored before the request goes out, so the local change stays even if the request is
    // rejected.
    CacheApp(*selected, false, true);
    // The reply is not read: the promise resolves with what Application() holds when the reply
    // arrives.
    return RequestHandler::PostAsAdmin("/app-admin/application/update", std::nullopt, selected->ToJSON(), true, true,
                                       false, std::move(file))
        .Then([](const RequestHandler::Response&) { return Application(); });
}

}  // namespace Velkor::Services
