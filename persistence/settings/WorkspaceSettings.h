#pragma once
#include <optional>
#include <string>
#include <vector>

#include "framework/json/JSON.h"
#include "framework/singletons/AssetSingleton.h"

namespace Velkor::Services {

// The back-end workspace settings asset ("ShellData/WorkspaceSettings"): which back end
// the requests go to, the local server's address and the request time-out. Every host is
// a setting; the shipped asset holds placeholders only.
class WorkspaceSettings : public Velkor::Tools::AssetSingleton<WorkspaceSettings> {
public:
    enum class ENVIRONMENT { PRODUCTION = 0, LOCAL = 1 };
    static inline const std::string CACHE_KEY = "WORKSPACE_SETTINGS";

    ENVIRONMENT Environment = ENVIRONMENT::PRODUCTION;
    std::string LocalIP;
    // Milliseconds, as stored; the request layer turns it into whole seconds.
    int RequestTimeout = 5000;
    std::vector<std::string> CustomSymbols;
    // The production back end's host name (HTTPS).
    std::string ProductionHost;

    WorkspaceSettings() = default;
    explicit WorkspaceSettings(const Velkor::Libs::JSON::JSONObjectPtr& json) { Init(json); }

    // The asset in use, after re-applying its settings.
    static WorkspaceSettings& Get();
    // The environment of cache keys and administrative requests given none. The shipped
    // game always runs against PRODUCTION, whatever the asset holds; tests may move it.
    static ENVIRONMENT GetEnvironment();
    static void SetEnvironment(ENVIRONMENT environment);
    static std::string EnvironmentName(ENVIRONMENT environment);
    static std::optional<ENVIRONMENT> EnvironmentFromName(const std::string& name);

    // "http://" + LocalIP + ":3000" for LOCAL, "https://" + ProductionHost for PRODUCTION;
    // throws std::invalid_argument for any other value.
    std::string GetUrl(std::optional<ENVIRONMENT> environment = std::nullopt) const;
    static std::string GetEnvironmentSymbol(ENVIRONMENT environment);

    void Init(const Velkor::Libs::JSON::JSONObjectPtr& json);
    Velkor::Libs::JSON::JSONObjectPtr ToJSON() const;
    // Reads the given JSON, re-applies the environment's build symbol, and takes a
    // "customSymbols" object (name -> on) as the new custom symbol list, switching off the
    // custom symbols it no longer names.
    void Save(const Velkor::Libs::JSON::JSONObjectPtr& json = nullptr);
    void OnInit() override {}
};

using ENVIRONMENT = WorkspaceSettings::ENVIRONMENT;

}  // namespace Velkor::Services
