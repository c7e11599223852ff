/*
 * Checks what a start makes of the stored settings: which scene, mode, level and flow state the
 * game ends up in, and that nothing is logged as an error. Settings are written after the
 * GameSession is made and before Start(), since the start is what reads them; Restart() then runs
 * a second start on the settings the first one left. Stored level indices count from 0 while level
 * names count from 01, so index 3 means "Classic_04".
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/storage/Prefs.h"
#include "game/ball/Ball.h"
#include "game/levels/GameManager.h"
#include "game/levels/LevelController.h"
#include "game/levels/LevelManager.h"
#include "game/modes/GameModeManager.h"
#include "tests/e2e/support/GameSession.h"

namespace {

using engine::Prefs;

// Returns the texts rather than a count, so a failed comparison with the empty list prints the
// messages themselves.
std::vector<std::string> Errors(const engine::testing::Harness& h) {
    std::vector<std::string> out;
    for (auto& line : h.Console())
        if (line.level == engine::LogLevel::Error) out.push_back(line.text);
    return out;
}

TEST(GameStart, AFreshInstallOpensTheFirstClassicLevelAtHome) {
    e2e::GameSession game;
    ASSERT_TRUE(game.Start());
    auto& h = game.H();
    EXPECT_EQ(Errors(h), std::vector<std::string>{});
    EXPECT_TRUE(h.ConsoleHas("[ServicesManager] Service Velkor.Services.ExternalServices.Analytics.AnalyticsCenter Init with success."));

    EXPECT_EQ(Prefs::GetInt("classic_Unlocked"), 1);
    // Passes both when the key was never written and when it holds something other than 1; either
    // way star is still locked.
    EXPECT_FALSE(Prefs::HasKey("star_Unlocked") && Prefs::GetInt("star_Unlocked") == 1);
    EXPECT_EQ(GameModeManager::CurrentGameMode(), GameMode::classic);
    EXPECT_EQ(LevelManager::GlobalLevelIndex(), 0);
    EXPECT_FALSE(Prefs::GetString("LastLogInDate").empty());
    EXPECT_TRUE(GameManager::DidLoginToday());
    EXPECT_EQ(engine::Application::TargetFrameRate(), 60);

    EXPECT_EQ(game.LevelName(), "Classic_01");
    // Compares the whole event list, so an extra event during the start fails as well as an absent
    // one.
    EXPECT_EQ(game.Events(), (std::vector<std::string>{"OnLoadedLevel"})) << "placed at once: no slide, no flow move";
    EXPECT_FALSE(LevelManager::InTransition);
    EXPECT_EQ(game.FlowState(), 1);

    // The ball waits at the level's start for the first press, out of the physics' hands.
    h.Step(30);
    ASSERT_NE(game.Level(), nullptr);
    // After 30 steps a ball under gravity would have moved; staying within a thousandth of a unit,
    // together with the kinematic body, shows it is held in place.
    EXPECT_LT(glm::length(game.BallPosition() - game.Level()->ballStart->Position()), 1e-3f);
    EXPECT_TRUE(game.GetBall().Body()->isKinematic);
    EXPECT_EQ(Errors(h), std::vector<std::string>{});
}

TEST(GameStart, TheStartSceneHandsOverToTheGameScene) {
    e2e::GameSession game;
    // Starts from the named scene instead of the default one; the two steps give the hand-over
    // time to load the game scene.
    ASSERT_TRUE(game.Start("Start"));
    game.H().Step(2);
    ASSERT_NE(game.Level(), nullptr);
    EXPECT_EQ(game.LevelName(), "Classic_01");
    EXPECT_EQ(game.FlowState(), 1);
    EXPECT_EQ(Errors(game.H()), std::vector<std::string>{});
}

// An older version kept the classic progress under one key; the first start moves it over.
TEST(GameStart, TheLegacyLevelIndexMovesToTheClassicModeOnce) {
    e2e::GameSession game;
    Prefs::SetInt("LevelIndex", 3);
    // A competing value already under the new key: the old key's 3 must win over this 9, and the
    // old key becomes -1 to mark it as moved.
    Prefs::SetInt("classic_LevelIndex", 9);
    ASSERT_TRUE(game.Start());
    EXPECT_EQ(Prefs::GetInt("classic_LevelIndex"), 3);
    EXPECT_EQ(Prefs::GetInt("LevelIndex"), -1);
    EXPECT_EQ(game.LevelName(), "Classic_04");

    // A new value makes the second start telling: if the old key were still used, the index would
    // not stay at 6.
    Prefs::SetInt("classic_LevelIndex", 6);
    ASSERT_TRUE(game.Restart());
    EXPECT_EQ(Prefs::GetInt("classic_LevelIndex"), 6) << "a migrated key is never read again";
    EXPECT_EQ(game.LevelName(), "Classic_07");
}

// Progress lives in the stored settings: a restart resumes the stored mode at its own index.
TEST(GameStart, ARestartResumesTheStoredModeAndLevel) {
    struct Case {
        const char* mode;
        int index;
        const char* level;
    };
    // The last row has a capital S. Mode names match by exact case, so "Star" names no mode and
    // the game falls back to the first classic level.
    for (const Case& c : {Case{"classic", 2, "Classic_03"}, Case{"star", 1, "Star_02"}, Case{"speed", 0, "Speed_01"},
                          Case{"pipe", 4, "Pipe_05"}, Case{"Star", 0, "Classic_01"}}) {
        SCOPED_TRACE(c.mode);
        e2e::GameSession game;
        Prefs::SetString("CurrentGameMode", c.mode);
        Prefs::SetInt(std::string(c.mode) + "_LevelIndex", c.index);
        ASSERT_TRUE(game.Start());
        EXPECT_EQ(game.LevelName(), c.level);
        EXPECT_EQ(Errors(game.H()), std::vector<std::string>{});
    }
}

}  // namespace
