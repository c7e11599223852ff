/*
 * Decides whether the running copy counts as a tester's, from how it was installed or else from
 * the account id. The install source comes from the settings override first, then from a
 * replacement reader or the engine, mapped through a table. Settings and reader live in one shared
 * state, which the reset hook replaces as a whole.
 */
#include "framework/velkorer/VelkorerChecker.h"

#include <algorithm>
#include <memory>

#include "engine/assets/Resources.h"
#include "engine/core/Ref.h"
#include "engine/core/Statics.h"
#include "engine/reflect/Reflect.h"
#include "framework/velkorer/IsVelkorerSettings.h"

namespace Velkor::Tools {

namespace {
constexpr const char* kSettingsPath = "IsVelkorer/IsVelkorerSettings";

struct CheckerState {
    engine::Ref<IsVelkorerSettings> _settings;
    std::function<engine::InstallMode()> reader;
};
// Built on the first call, so it is ready even when another file's static initialiser gets here
// first.
CheckerState& C() {
    static CheckerState c;
    return c;
}
const engine::StaticReset reset_([] { C() = CheckerState{}; });

const auto reg = engine::reflect::Register<IsVelkorerSettings, engine::Asset>("Velkor.Tools.IsVelkorerSettings")
                     .Field("EnforceAndroid", &IsVelkorerSettings::EnforceAndroid)
                     .Field("VelkorerGameAccounts", &IsVelkorerSettings::VelkorerGameAccounts);

struct ModeEntry {
    engine::InstallMode mode;
    VelkorerChecker::InstallSource source;
};
// IsVelkorer compares these sources by number. Enterprise maps to Unknown, 9999, which ranks above
// Store and so does not pass by install alone.
constexpr ModeEntry kModes[] = {
    {engine::InstallMode::Store, VelkorerChecker::InstallSource::Store},
    {engine::InstallMode::DeveloperBuild, VelkorerChecker::InstallSource::Debug},
    {engine::InstallMode::Adhoc, VelkorerChecker::InstallSource::Test},
    {engine::InstallMode::Enterprise, VelkorerChecker::InstallSource::Unknown},
    {engine::InstallMode::Editor, VelkorerChecker::InstallSource::Editor},
};
}  // namespace

bool VelkorerChecker::IsVelkorer(std::string_view GameAccountId) {
    // Editor (-1), Debug (0) and Test (1) pass without a look at the account id; Store and Unknown
    // go on to the staff list.
    if (static_cast<int>(GetInstallSource()) < static_cast<int>(InstallSource::Store)) return true;
    const auto& staff = VelkorerGameAccounts();
    return std::find(staff.begin(), staff.end(), GameAccountId) != staff.end();
}

VelkorerChecker::InstallSource VelkorerChecker::GetInstallSource() {
    // The override wins, and the engine's report is then not read at all.
    return IsEnforcedOnAndroid() ? InstallSource::Debug : GetSourceFromEngine();
}

VelkorerChecker::InstallSource VelkorerChecker::GetSourceFromEngine() {
    const auto& reader = C().reader;
    // The mode is asked for on each call and not kept, so a changed reader takes effect at once.
    return SourceFromInstallMode(reader ? reader() : engine::Application::GetInstallMode());
}

VelkorerChecker::InstallSource VelkorerChecker::SourceFromInstallMode(engine::InstallMode mode) {
    for (const auto& entry : kModes)
        if (entry.mode == mode) return entry.source;
    return InstallSource::Unknown;
}

bool VelkorerChecker::IsEnforcedOnAndroid() { return Settings().EnforceAndroid; }

IsVelkorerSettings& VelkorerChecker::Settings() {
    auto& held = C()._settings;
    if (!held) {
        IsVelkorerSettings* loaded = engine::Resources::Load<IsVelkorerSettings>(kSettingsPath);
        if (!loaded) {
            // With no asset to load, default settings are registered under the same path, so there
            // is an object to return by reference. Ownership moves to the resources; the state
            // only holds a reference.
            auto made = std::make_unique<IsVelkorerSettings>();
            made->EnforceAndroid = false;
            loaded = static_cast<IsVelkorerSettings*>(&engine::Resources::Add(kSettingsPath, std::move(made)));
        }
        held = loaded;
    }
    return *held;
}

const std::vector<std::string>& VelkorerChecker::VelkorerGameAccounts() { return Settings().VelkorerGameAccounts; }

void VelkorerChecker::SetInstallModeReader(std::function<engine::InstallMode()> reader) {
    C().reader = std::move(reader);
}

}  // namespace Velkor::Tools
