/*
 * Checks how the install mode, an enforce setting and a list of account ids together decide
 * IsVelkorer. The mode is first mapped to a source, and some sources settle the answer without
 * looking at the id.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/testing/Harness.h"
#include "framework/velkorer/IsVelkorerSettings.h"
#include "framework/velkorer/VelkorerChecker.h"

using namespace Velkor::Tools;
using Source = VelkorerChecker::InstallSource;
using engine::InstallMode;

namespace {

TEST(VelkorerCheckerTest, InstallModesMapToSources) {
    // The last row casts a bare number to show that a mode the mapping does not know ends as
    // Unknown, as Enterprise does.
    const std::pair<InstallMode, Source> table[] = {
        {InstallMode::Store, Source::Store},          {InstallMode::DeveloperBuild, Source::Debug},
        {InstallMode::Adhoc, Source::Test},           {InstallMode::Enterprise, Source::Unknown},
        {InstallMode::Editor, Source::Editor},        {InstallMode::Unknown, Source::Unknown},
        {static_cast<InstallMode>(77), Source::Unknown},
    };
    for (const auto& [mode, source] : table)
        EXPECT_EQ(VelkorerChecker::SourceFromInstallMode(mode), source) << static_cast<int>(mode);
}

TEST(VelkorerCheckerTest, InstallSourceSettingsAndStaffList) {
    struct Case {
        const char* what;
        InstallMode mode;
        bool enforce;
        std::string id;
        bool expected;
    };
    // Developer, ad-hoc and editor builds pass even with an empty id, and the enforce flag lets a
    // store install pass. An enterprise install depends on the list, where case counts:
    // "Q:123456789" matches and "q:123456789" does not.
    const Case cases[] = {
        {"store, empty id", InstallMode::Store, false, "", false},
        {"store, enforced", InstallMode::Store, true, "someone", true},
        {"developer build", InstallMode::DeveloperBuild, false, "someone", true},
        {"ad-hoc build", InstallMode::Adhoc, false, "", true},
        {"editor", InstallMode::Editor, false, "", true},
        {"enterprise, staff id", InstallMode::Enterprise, false, "Q:123456789", true},
        {"enterprise, other id", InstallMode::Enterprise, false, "q:123456789", false},
    };
    for (const auto& c : cases) {
        engine::testing::Harness h;
        // Each case sets the reader, the flag and the list itself, so none depends on the case
        // before it.
        VelkorerChecker::SetInstallModeReader([mode = c.mode] { return mode; });
        VelkorerChecker::Settings().EnforceAndroid = c.enforce;
        VelkorerChecker::Settings().VelkorerGameAccounts = {"Q:123456789"};
        EXPECT_EQ(VelkorerChecker::IsVelkorer(c.id), c.expected) << c.what;
    }
}

TEST(VelkorerCheckerTest, ShippedSettingsAreLoadedAndNotEnforced) {
    engine::testing::Harness h;
    EXPECT_FALSE(VelkorerChecker::IsEnforcedOnAndroid());
    // A path shows that the settings were read from a file and are not defaults made in code.
    EXPECT_FALSE(VelkorerChecker::Settings().Path().empty());
    EXPECT_FALSE(VelkorerChecker::IsVelkorer()) << "a store install with no id";
    // The test installs no reader, so Store is what it expects by default.
    EXPECT_EQ(VelkorerChecker::GetInstallSource(), Source::Store);
}

}  // namespace
