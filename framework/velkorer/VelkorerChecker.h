#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Application.h"

namespace Velkor::Tools {

class IsVelkorerSettings;

// Whether the running copy belongs to the internal testers.
class VelkorerChecker {
public:
    enum class InstallSource : int { Editor = -1, Debug = 0, Test = 1, Store = 2, Unknown = 9999 };

    static bool IsVelkorer(std::string_view GameAccountId = "");
    static InstallSource GetInstallSource();
    static InstallSource GetSourceFromEngine();
    static InstallSource SourceFromInstallMode(engine::InstallMode mode);
    static bool IsEnforcedOnAndroid();
    static IsVelkorerSettings& Settings();
    static const std::vector<std::string>& VelkorerGameAccounts();

    // Where the engine's install report comes from; null restores the engine's own.
    // The engine offers no way to set its report yet, so tests and the device stand-in
    // answer here.
    static void SetInstallModeReader(std::function<engine::InstallMode()> reader);
};

}  // namespace Velkor::Tools
