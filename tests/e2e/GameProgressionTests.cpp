#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/storage/Prefs.h"
#include "game/basics/GameEvents.h"
#include "game/basics/InventoryManager.h"
#include "game/holes/HoleController.h"
#include "game/levels/LevelController.h"
#include "game/levels/LevelManager.h"
#include "game/modes/ClassicGameModeController.h"
#include "game/modes/GameModeManager.h"
#include "tests/e2e/support/GameSession.h"

namespace {

using e2e::GameSession;
using engine::Prefs;

// What the skip button does once its rewarded video was watched.
void Skip(GameSession& game) {
    GameEvents::OnClickedSkipLevelButton.Raise();
    GameEvents::OnSkipLevel.Raise();
    game.H().Step();
}

bool Unlocked(const char* mode) { return Prefs::GetInt(std::string(mode) + "_Unlocked") == 1; }

// The channel's mode reports; the shop's own reports (its default skin) are left out.
std::vector<std::string> ModeReports() {
    std::vector<std::string> modes;
    for (const auto& call : GameSession::JavaCalls("TJCustomEvent"))
        if (call.rfind("\"mode_unlock\"", 0) == 0) modes.push_back(call);
    return modes;
}

// The other modes open up as the classic index passes each one's unlock index (star 10,
// speed 20, pipe 30), once each, with one channel report per unlock.
TEST(GameProgression, ModesUnlockAsTheClassicIndexPassesTheirThresholds) {
    struct Case {
        int index;
        std::vector<std::string> unlocked;
    };
    for (const Case& c : {Case{8, {}}, Case{9, {"star"}}, Case{19, {"star", "speed"}}, Case{29, {"star", "speed", "pipe"}}}) {
        SCOPED_TRACE(c.index);
        GameSession game;
        Prefs::SetInt("classic_LevelIndex", c.index);
        ASSERT_TRUE(game.Start());
        EXPECT_FALSE(Unlocked("star"));
        Skip(game);
        EXPECT_EQ(Prefs::GetInt("classic_LevelIndex"), c.index + 1);
        std::vector<std::string> unlocked;
        for (const char* mode : {"star", "speed", "pipe"})
            if (Unlocked(mode)) unlocked.emplace_back(mode);
        EXPECT_EQ(unlocked, c.unlocked);
        EXPECT_EQ(game.Count("OnGameModeUnlocked"), static_cast<int>(c.unlocked.size()));
        std::vector<std::string> reports;
        for (auto& mode : c.unlocked) reports.push_back("\"mode_unlock\":\"" + mode + "\"");
        EXPECT_EQ(ModeReports(), reports);
        Skip(game);
        for (auto& mode : c.unlocked) {
            const auto calls = GameSession::JavaCalls("TJCustomEvent");
            EXPECT_EQ(std::count(calls.begin(), calls.end(), "\"mode_unlock\":\"" + mode + "\""), 1) << "once: " << mode;
        }
    }
}

// Past its ordered levels a mode plays for ever: classic repeats its ordered list at random
// (between its special levels),
// the other modes cycle through their easy list with every fourth level from the hard one.
TEST(GameProgression, AfterTheLastOrderedLevelTheModesPlayTheirEndlessCycle) {
    struct Case {
        const char* mode;
        int index;
        const char* prefix;
    };
    for (const Case& c : {Case{"classic", 16, "Classic_"}, Case{"classic", 41, "Classic_"}, Case{"star", 6, "Star_Easy_"},
                          Case{"star", 7, "Star_Hard_"}, Case{"speed", 8, "Speed_Easy_"}, Case{"pipe", 11, "Pipe_Hard_"}}) {
        SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.index));
        GameSession game;
        Prefs::SetString("CurrentGameMode", c.mode);
        Prefs::SetInt(std::string(c.mode) + "_LevelIndex", c.index);
        ASSERT_TRUE(game.Start());
        EXPECT_EQ(game.LevelName().rfind(c.prefix, 0), 0u) << game.LevelName();
    }
}

TEST(GameProgression, TheEasyCycleOfAModePlaysEveryTemplateBeforeRepeating) {
    GameSession game;
    Prefs::SetString("CurrentGameMode", "star");
    Prefs::SetInt("star_LevelIndex", 8);
    ASSERT_TRUE(game.Start());
    std::set<std::string> played{game.LevelName()};
    Skip(game);  // 9
    game.StepUntil([] { return !LevelManager::InTransition; }, 3);
    played.insert(game.LevelName());
    Skip(game);  // 10
    game.StepUntil([] { return !LevelManager::InTransition; }, 3);
    played.insert(game.LevelName());
    EXPECT_EQ(played, (std::set<std::string>{"Star_Easy_01", "Star_Easy_02", "Star_Easy_03"}));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Prefs::GetInt("star_Easy_" + std::to_string(i)), 1);
    Skip(game);  // 11: hard
    EXPECT_EQ(game.LevelName().rfind("Star_Hard_", 0), 0u);
    Skip(game);  // 12: the easy cycle starts again, marks cleared but for the new pick
    game.StepUntil([] { return !LevelManager::InTransition; }, 3);
    int marked = 0;
    for (int i = 0; i < 3; ++i) marked += Prefs::GetInt("star_Easy_" + std::to_string(i));
    EXPECT_EQ(marked, 1);
}

// From index 200 on, every few classic levels is a surprise level (the first rate is 6).
TEST(GameProgression, ASurpriseLevelReplacesAnOrdinaryOneAtItsRate) {
    GameSession game;
    Prefs::SetInt("classic_LevelIndex", 201);
    Prefs::SetInt("SurpriseLevelApparitionCount", 5);
    ASSERT_TRUE(game.Start());
    EXPECT_EQ(game.LevelName(), "Surprise_01");
    EXPECT_TRUE(game.H().ConsoleHas("Loading surprise level."));
    EXPECT_EQ(Prefs::GetInt("SurpriseLevelIndex"), 1);
    EXPECT_EQ(Prefs::GetInt("SurpriseLevelApparitionCount"), -1);
    Skip(game);
    EXPECT_EQ(game.LevelName().rfind("Classic_", 0), 0u) << "the next choice is an ordinary one";
}

}  // namespace
