/*
 * Converts organisations, their applications and the store settings of each application between
 * objects and JSON, and derives an application's Android version code. Organization::Init builds
 * an Application from each item in "Applications", and Application::Init in turn builds the store
 * config from "storeConfig"; ToJSON walks the same tree the other way. Init may be called again on
 * a filled object: some absent fields then keep their value while others are reset. A null source
 * is read as an empty object.
 */
#include "persistence/settings/Application.h"

#include <sstream>
#include <stdexcept>

#include "engine/core/Application.h"

namespace Velkor::Services {

namespace json = Velkor::Libs::JSON;

namespace {

// An absent key stays distinct from an empty text, and AddText leaves the key out again on
// writing.
std::optional<std::string> OptionalText(const json::JSONObjectPtr& o, const char* key) {
    if (!o->Has(key)) return std::nullopt;
    return o[key].AsString();
}

std::string TextOr(const json::JSONObjectPtr& o, const char* key, const std::string& fallback) {
    return o->Has(key) ? o[key].AsString() : fallback;
}

void AddText(const json::JSONObjectPtr& o, const char* key, const std::optional<std::string>& value) {
    if (value) o->Add(key, json::JSONNodePtr(*value));
}

json::JSONObjectPtr OrEmpty(const json::JSONObjectPtr& o) { return o.IsNullLike() ? json::JSONObject::Make() : o; }

int ParseVersionPart(const std::string& part) {
    std::size_t used = 0;
    int value = std::stoi(part, &used);
    // stoi stops at the first character it cannot use, so "3b" would give 3; comparing the length
    // used rejects it.
    if (used != part.size()) throw std::invalid_argument("Input string was not in a correct format.");
    return value;
}

}  // namespace

void ApplicationStoreConfig::Init(const json::JSONObjectPtr& source) {
    json::JSONObjectPtr o = OrEmpty(source);
    // Absent bundle ids keep their current value, while an absent keystore name or password
    // becomes empty. ToJSON leaves the password out, so a config read back from it has an empty
    // one.
    iOSBundleId = TextOr(o, "iosBundleId", iOSBundleId);
    AndroidBundleId = TextOr(o, "androidBundleId", AndroidBundleId);
    AndroidKeyStoreName = TextOr(o, "androidKeystoreName", "");
    AndroidKeyStorePassword = TextOr(o, "androidKeystorePassword", "");
}

json::JSONObjectPtr ApplicationStoreConfig::ToJSON() const {
    auto o = json::JSONObject::Make();
    o->Add("iosBundleId", json::JSONNodePtr(iOSBundleId));
    o->Add("androidBundleId", json::JSONNodePtr(AndroidBundleId));
    o->Add("androidKeystoreName", json::JSONNodePtr(AndroidKeyStoreName));
    // The keystore password stays in memory: records are cached and logged through their
    // JSON form, and a secret must never reach the store in the clear.
    return o;
}

Application::Application() : VersionNumber(engine::Application::Version()) {}

Application::Application(const json::JSONObjectPtr& source) : Application() { Init(source); }

void Application::Init(const json::JSONObjectPtr& source) {
    json::JSONObjectPtr o = OrEmpty(source);
    Name = OptionalText(o, "name");
    Slug = OptionalText(o, "slug");
    IconURL = OptionalText(o, "icon_url");
    OrgSlug = TextOr(o, "OrganizationSlug", "");
    // A new Application already holds the running version, so JSON without "versionNumber" keeps
    // that; 0.1.0 is used only when the field holds nothing.
    if (o->Has("versionNumber")) VersionNumber = o["versionNumber"].AsString();
    else if (!VersionNumber) VersionNumber = "0.1.0";
    // When absent, the build number keeps its value, whereas the archived flag below falls back to
    // false.
    if (o->Has("buildNumber")) BuildNumber = o["buildNumber"].AsInt();
    isArchived = o->Has("isArchived") && o["isArchived"].AsBool();
    // A fresh config is made each time, so bundle ids absent from the JSON end up empty here
    // rather than kept from the old config.
    StoreConfig = Velkor::Libs::JSON::MakeNode<ApplicationStoreConfig>(o["storeConfig"].IsObject() ? o["storeConfig"].AsObject()
                                                                                       : json::JSONObjectPtr());
    ModulesConfig.clear();
    for (const auto& [key, value] : o["modules"].AsObject()) ModulesConfig[key] = value.AsObject();
}

json::JSONObjectPtr Application::ToJSON() const {
    auto o = json::JSONObject::Make();
    AddText(o, "name", Name);
    AddText(o, "slug", Slug);
    AddText(o, "OrganizationSlug", OrgSlug);
    AddText(o, "versionNumber", VersionNumber);
    o->Add("buildNumber", json::JSONNodePtr(BuildNumber));
    AddText(o, "icon_url", IconURL);
    o->Add("isArchived", json::JSONNodePtr(isArchived));
    o->Add("storeConfig", StoreConfig ? StoreConfig->ToJSON() : json::JSONObject::Make());
    auto modules = json::JSONObject::Make();
    for (const auto& [key, value] : ModulesConfig) modules[key] = value;
    o->Add("modules", modules);
    return o;
}

std::string Application::GetPageIndex(std::string_view) const { return Slug.value_or(""); }

int Application::GetAndroidVersionCode() const {
    std::vector<std::string> parts;
    std::stringstream in(VersionNumber.value_or(""));
    for (std::string part; std::getline(in, part, '.');) parts.push_back(part);
    // Version 1.2.3 with build 4 gives 1000000 + 20000 + 300 + 4 = 1020304, while 1.2 has only two
    // parts and gives 0. The last three numbers have two digits of room each, so they must stay
    // below 100 for the codes to keep their order.
    if (parts.size() != 3) return 0;
    return ParseVersionPart(parts[0]) * 1000000 + ParseVersionPart(parts[1]) * 10000 + ParseVersionPart(parts[2]) * 100 +
           BuildNumber;
}

void Organization::Init(const json::JSONObjectPtr& source) {
    json::JSONObjectPtr o = OrEmpty(source);
    if (!o->Has("Applications")) o["Applications"] = json::JSONArray::Make();
    Name = OptionalText(o, "name");
    Slug = OptionalText(o, "slug");
    IconURL = OptionalText(o, "icon_url");
    // Cleared so that a second Init replaces the applications instead of appending to them.
    Applications.clear();
    for (const json::JSONNodePtr& item : o["Applications"].AsArray())
        Applications.push_back(Velkor::Libs::JSON::MakeNode<Application>(item.AsObject()));
}

json::JSONObjectPtr Organization::ToJSON() const {
    auto o = json::JSONObject::Make();
    AddText(o, "name", Name);
    AddText(o, "slug", Slug);
    AddText(o, "icon_url", IconURL);
    auto apps = json::JSONArray::Make();
    for (const auto& app : Applications) apps->Add(app->ToJSON());
    o->Add("Applications", apps);
    return o;
}

std::string Organization::GetPageIndex(std::string_view) const { return Slug.value_or(""); }

}  // namespace Velkor::Services
