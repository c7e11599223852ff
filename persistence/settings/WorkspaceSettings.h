#pragma once
#include <string>

namespace Velkor::Services {

// The back-end workspace settings. This holds what the cache needs of them (the
// environment); the back-end step fills in the rest of the settings asset.
class WorkspaceSettings {
public:
    enum class ENVIRONMENT { PRODUCTION = 0, LOCAL = 1 };

    // The current environment; the shipped game always runs against PRODUCTION.
    static ENVIRONMENT GetEnvironment();
    static void SetEnvironment(ENVIRONMENT environment);
    static std::string EnvironmentName(ENVIRONMENT environment);
};

using ENVIRONMENT = WorkspaceSettings::ENVIRONMENT;

}  // namespace Velkor::Services
