/*
 * Keeps the chosen back end and its request options, and turns them into URLs, JSON and build
 * symbols. Two environment values live side by side: the asset's Environment field, which drives
 * GetUrl and the symbols, and a process-wide one behind GetEnvironment and SetEnvironment;
 * changing one leaves the other alone. Get passes through Save on each call, so the symbols are
 * brought in line with the field before a caller sees the settings.
 */
#include "persistence/settings/WorkspaceSettings.h"

#include <stdexcept>

#include "engine/core/Statics.h"
#include "engine/reflect/Reflect.h"
#include "persistence/buildconfig/SymbolsManager.h"

namespace Velkor::Services {
namespace {

namespace json = Velkor::Libs::JSON;

// Being a function-local static, the value is built on the first call and is ready even for code
// that runs during static initialisation.
ENVIRONMENT& Current() {
    static ENVIRONMENT env = ENVIRONMENT::PRODUCTION;
    return env;
}

engine::StaticReset reset([] { Current() = ENVIRONMENT::PRODUCTION; });

const int registered_ = [] {
    engine::reflect::Register<WorkspaceSettings, engine::Asset>("Velkor.Services.WorkspaceSettings")
        .Field("Environment", &WorkspaceSettings::Environment)
        .Field("LocalIP", &WorkspaceSettings::LocalIP)
        .Field("RequestTimeout", &WorkspaceSettings::RequestTimeout)
        .Field("CustomSymbols", &WorkspaceSettings::CustomSymbols)
        .Field("ProductionHost", &WorkspaceSettings::ProductionHost);
    return 0;
}();

}  // namespace

WorkspaceSettings& WorkspaceSettings::Get() {
    WorkspaceSettings& settings = *Instance();
    // With no JSON, Save touches the build symbols and returns before SaveInstance.
    settings.Save();
    return settings;
}

ENVIRONMENT WorkspaceSettings::GetEnvironment() { return Current(); }
void WorkspaceSettings::SetEnvironment(ENVIRONMENT environment) { Current() = environment; }

// A value other than LOCAL yields "PRODUCTION", while GetUrl throws for one outside the enum.
std::string WorkspaceSettings::EnvironmentName(ENVIRONMENT environment) {
    return environment == ENVIRONMENT::LOCAL ? "LOCAL" : "PRODUCTION";
}

std::optional<ENVIRONMENT> WorkspaceSettings::EnvironmentFromName(const std::string& name) {
    // Matching goes through EnvironmentName, so the two directions cannot drift apart. It is
    // exact: "local" finds nothing.
    for (ENVIRONMENT e : {ENVIRONMENT::PRODUCTION, ENVIRONMENT::LOCAL})
        if (EnvironmentName(e) == name) return e;
    return std::nullopt;
}

std::string WorkspaceSettings::GetUrl(std::optional<ENVIRONMENT> environment) const {
    switch (environment.value_or(Environment)) {
        case ENVIRONMENT::LOCAL: return "http://" + LocalIP + ":3000";
        case ENVIRONMENT::PRODUCTION: return "https://" + ProductionHost;
    }
    throw std::invalid_argument("You have to specify your environment in the Velkor Admin Editor Settings Window.");
}

std::string WorkspaceSettings::GetEnvironmentSymbol(ENVIRONMENT environment) {
    switch (environment) {
        case ENVIRONMENT::PRODUCTION: return "HN_PRODUCTION";
        case ENVIRONMENT::LOCAL: return "HN_LOCAL";
    }
    return "";
}

void WorkspaceSettings::Init(const json::JSONObjectPtr& json) {
    if (json.IsNullLike()) return;
    // An unknown name leaves Environment as it was, just as an absent address or time-out keeps
    // its present value.
    if (auto env = EnvironmentFromName(json["environment"].AsString())) Environment = *env;
    if (json->Has("localIP")) LocalIP = json["localIP"].AsString();
    if (json->Has("requestTimeout")) RequestTimeout = json["requestTimeout"].AsInt();
    // Only an array replaces the list here. The object form is left to Save, which still needs the
    // old names at that point.
    if (json["customSymbols"].IsArray()) {
        CustomSymbols.clear();
        for (const json::JSONNodePtr& item : json["customSymbols"].AsArray()) CustomSymbols.push_back(item.Value());
    }
}

json::JSONObjectPtr WorkspaceSettings::ToJSON() const {
    auto out = json::JSONObject::Make();
    out["environment"] = EnvironmentName(Environment);
    out["requestTimeout"] = RequestTimeout;
    auto symbols = json::JSONArray::Make();
    for (const std::string& s : CustomSymbols) symbols->Add(json::JSONNodePtr(s));
    out["customSymbols"] = symbols;
    out["localIP"] = LocalIP;
    return out;
}

void WorkspaceSettings::Save(const json::JSONObjectPtr& json) {
    if (!json.IsNullLike()) Init(json);
    // The build's symbols follow the settings; at run time they only change in memory.
    DevTools::SymbolsManager& symbols = DevTools::SymbolsManager::Get();
    symbols.SetDependentSymbol("ENVIRONMENT", GetEnvironmentSymbol(Environment));
    symbols.RemoveIndependentSymbols({"HN_AMPLITUDE", "HN_KINESIS"});
    if (json.IsNullLike() || !json["customSymbols"].IsObject()) return;
    json::JSONObjectPtr custom = json["customSymbols"].AsObject();
    // Compare with the old list before clearing it. With A and B listed and {"B": true, "C":
    // false} given, A is switched off, the list becomes B and C, B goes on and C off. A name stays
    // listed even when its value is false.
    for (const std::string& old : CustomSymbols)
        if (!custom->Has(old)) symbols.AffectIndependentSymbol(old, false);
    CustomSymbols.clear();
    for (const auto& [name, on] : custom) {
        CustomSymbols.push_back(name);
        symbols.AffectIndependentSymbol(name, on.AsBool());
    }
    SaveInstance();
}

}  // namespace Velkor::Services
