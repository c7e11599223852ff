/*
 * Checks the rules that set the game modes apart: what counts as a win, who is told about a
 * result, and when a mode is cleared. Started stores the mode and level and brings the session up,
 * so each test begins in the mode it names. Shots are then searched for or aimed straight at the
 * hole, and the outcome is read from events, flow state, preferences, Java calls and analytics.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/Transform.h"
#include "engine/storage/Prefs.h"
#include "game/levels/LevelController.h"
#include "game/pieces/Collectible.h"
#include "tests/e2e/support/GameSession.h"

namespace {

using e2e::GameSession;
using engine::Prefs;

// Both values must be stored before Start, which loads the level from them. For "star" the index
// key becomes "star_LevelIndex". If Start fails, the wait is not tried and the result is false.
bool Started(GameSession& game, const char* mode, int index) {
    Prefs::SetString("CurrentGameMode", mode);
    Prefs::SetInt(std::string(mode) + "_LevelIndex", index);
    return game.Start() && game.WaitUntilAimable();
}

// The first level of each mode, won by its own rules; star levels need their star first.
TEST(GameModes, TheFirstLevelOfEachModeIsWonThroughItsHole) {
    for (const char* mode : {"star", "speed", "pipe"}) {
        SCOPED_TRACE(mode);
        // A new session for each mode, so the counts of exactly 1 below are not carried over from
        // the mode before.
        GameSession game;
        ASSERT_TRUE(Started(game, mode, 0));
        const auto shot = game.WinningShot();
        ASSERT_TRUE(shot) << game.LevelName();
        ASSERT_TRUE(game.WaitUntilAimable());
        EXPECT_EQ(game.Play(*shot), "OnBallEnteredHole");
        game.H().Step();
        EXPECT_EQ(game.Count("OnWinCurrentLevel"), 1);
        EXPECT_EQ(game.FlowState(), 3);
        // Star is the one mode here whose win also needs a collectible, so its pickup is checked
        // on top of the shared rules.
        if (std::string(mode) == "star") {
            EXPECT_EQ(game.Count("OnBallEnteredCollectibleTrigger"), 1);
        }
        EXPECT_EQ(GameSession::JavaCalls("finishLevel"), std::vector<std::string>{}) << "only classic reports to the channel";
    }
}

// Star_02's star lies off the line to the hole: the hole alone sends the ball back.
TEST(GameModes, AStarLevelEnteredWithoutItsStarIsNoWin) {
    GameSession game;
    ASSERT_TRUE(Started(game, "star", 0));
    // Index 0 of the star mode is Star_01; the test relies on it having a single star.
    ASSERT_EQ(game.LevelName(), "Star_01");
    ASSERT_EQ(game.Level()->Collectibles.size(), 1u);
    const engine::Vector3 start = game.Level()->ballStart->Position();
    bool sunk = false;
    // Tries straight shots from full strength downwards in steps of 0.05 (1, 0.95, 0.9 and so on)
    // and stops at the first that drops in.
    for (float strength = 1.f; strength > 0.5f && !sunk; strength -= 0.05f) {
        sunk = game.Play(game.ShotToward(game.Level()->HolePosition(), strength)) == "OnBallEnteredHole";
        // A missed ball has to be put back with the button, while a sunk one returns by itself.
        if (!sunk) {
            ASSERT_TRUE(game.Tap("MainCanvas/InGamePanel/ResetButton/Content"));
        }
        game.H().Step(2);
        ASSERT_TRUE(game.WaitUntilAimable());
    }
    ASSERT_TRUE(sunk) << "no straight shot reached the hole";
    // Covers the whole run of tries, so none of them may have won.
    EXPECT_EQ(game.Count("OnWinCurrentLevel"), 0);
    EXPECT_FALSE(game.Level()->Collectibles[0]->Collected());
    EXPECT_LT(glm::length(game.BallPosition() - start), 1e-3f) << "back at the start for another try";
    EXPECT_EQ(game.FlowState(), 2);
}

TEST(GameModes, AFallOutsideClassicIsReportedToAnalyticsOnly) {
    GameSession game;
    ASSERT_TRUE(Started(game, "speed", 0));
    game.Shoot(game.ShotToward(game.Level()->HolePosition(), 0.4f));
    ASSERT_TRUE(game.DropIntoLose());
    ASSERT_TRUE(game.WaitFor("OnBallEnteredLoseTrigger", 2));
    // Analytics events are handed over with a delay, so some time passes before the report is
    // counted.
    game.H().Advance(0.5);
    ASSERT_EQ(game.AnalyticsNamed("end game").size(), 1u);
    EXPECT_EQ(GameSession::JavaCalls("finishLevel"), std::vector<std::string>{});
}

// Winning a mode's last ordered level marks it cleared, after the win.
TEST(GameModes, WinningTheLastOrderedLevelClearsTheMode) {
    GameSession game;
    ASSERT_TRUE(Started(game, "speed", 5));
    ASSERT_EQ(game.LevelName(), "Speed_06");
    const auto shot = game.WinningShot();
    ASSERT_TRUE(shot) << "no winning shot for Speed_06";
    ASSERT_TRUE(game.WaitUntilAimable());
    // Removes the events of the search, so the order below comes from the real shot alone.
    game.ClearEvents();
    ASSERT_EQ(game.Play(*shot), "OnBallEnteredHole");
    EXPECT_EQ(Prefs::GetInt("speed_Cleared"), 1);
    std::vector<std::string> order;
    // Keeps just the two events whose order matters. Others may come between them, but a repeat of
    // either would fail the comparison.
    for (auto& e : game.Events())
        if (e == "OnWinCurrentLevel" || e == "OnGameModeCleared") order.push_back(e);
    EXPECT_EQ(order, (std::vector<std::string>{"OnWinCurrentLevel", "OnGameModeCleared"}));
}

}  // namespace
