#include "persistence/settings/WorkspaceSettings.h"

#include "engine/core/Statics.h"

namespace Velkor::Services {
namespace {

ENVIRONMENT& Current() {
    static ENVIRONMENT env = ENVIRONMENT::PRODUCTION;
    return env;
}

engine::StaticReset reset([] { Current() = ENVIRONMENT::PRODUCTION; });

}  // namespace

ENVIRONMENT WorkspaceSettings::GetEnvironment() { return Current(); }
void WorkspaceSettings::SetEnvironment(ENVIRONMENT environment) { Current() = environment; }

std::string WorkspaceSettings::EnvironmentName(ENVIRONMENT environment) {
    return environment == ENVIRONMENT::LOCAL ? "LOCAL" : "PRODUCTION";
}

}  // namespace Velkor::Services
