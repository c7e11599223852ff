/*
 * Plays several runs of the game over one preferences file and checks when a run counts as the
 * player's first session. Start() stands for a restart: it drops static state, reopens the file
 * and starts the data cache. What one run should leave to the next must therefore be saved before
 * Start() is called again.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Statics.h"
#include "engine/storage/Prefs.h"
#include "engine/testing/Harness.h"
#include "framework/threading/MainThreadExecutor.h"
#include "persistence/cache/DataCache.h"
#include "persistence/userdata/UserDataInfos.h"

using namespace Velkor::Services;

namespace {

struct UserDataInfosTest : ::testing::Test {
    engine::testing::Harness h;
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("golf-first-version-" + std::to_string(::getpid()));

    UserDataInfosTest() {
        std::filesystem::remove_all(dir);
        Start();
    }
    ~UserDataInfosTest() override {
        // Prefs moves to memory first, so it no longer uses the file when its directory is
        // deleted.
        engine::Prefs::OpenInMemory();
        std::filesystem::remove_all(dir);
    }
    // A new run of the game over the same store.
    void Start() {
        // Without the reset, Instance() could answer from the object of the run before instead of
        // from the store.
        engine::Statics::ResetAll();
        Velkor::Tools::MainThreadExecutor::initMainThread();
        ASSERT_TRUE(engine::Prefs::OpenFile(dir / "prefs.db"));
        DataCache::OnGameStart();
    }
    std::string StoredVersion() { return DataCache::GetValue(UserDataInfos::FIRST_VERSION_PLAYED).AsString(); }
};

TEST_F(UserDataInfosTest, TheFirstRunRecordsItsVersionOnceAndALogoutWipeStartsAgain) {
    EXPECT_TRUE(UserDataInfos::Instance().IsFirstSession);
    EXPECT_EQ(StoredVersion(), engine::Application::Version());
    EXPECT_NE(engine::Prefs::GetString("FIRST_VERSION_PLAYED_BY_USER").find(R"("lifetime":-1)"), std::string::npos);
    DataCache::Save();

    Start();
    EXPECT_FALSE(UserDataInfos::Instance().IsFirstSession);
    EXPECT_EQ(StoredVersion(), engine::Application::Version());
    UserDataInfos::Instance().SaveFirstVersionPlayed();
    EXPECT_FALSE(UserDataInfos::Instance().IsFirstSession);

    // Not kept on logout: the wipe removes it, and the next run is a first session again.
    DataCache::RemoveAll();
    DataCache::Save();
    Start();
    // Asked before Instance(), because the first Instance() call of a run writes the key again.
    EXPECT_FALSE(DataCache::HasDataKey(UserDataInfos::FIRST_VERSION_PLAYED));
    EXPECT_TRUE(UserDataInfos::Instance().IsFirstSession);
    EXPECT_TRUE(DataCache::HasDataKey(UserDataInfos::FIRST_VERSION_PLAYED));
}

}  // namespace
