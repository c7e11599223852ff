/*
 * Follows ordinary classic levels through a win, a fall, resets and a skip, and checks the aim
 * arrow while a finger is held down. The fixture starts a session and waits until the ball can be
 * aimed; each test then shoots or taps and compares flow state, events, sounds, Java calls and
 * analytics. The logs add up over a test, so they are cleared or marked before the step being
 * checked. Timing matters as well: some results are there in the same frame, while others need a
 * further frame or a delay of game time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/geometric.hpp>

#include "device/CallLog.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/RectTransform.h"
#include "game/aiming/PlayerController.h"
#include "game/ball/Ball.h"
#include "game/basics/GameEvents.h"
#include "game/levels/LevelController.h"
#include "game/levels/LevelManager.h"
#include "tests/e2e/support/GameSession.h"

namespace {

using engine::Prefs;
using e2e::GameSession;

// The start is clamped to the size, so a mark left over from before the events were cleared gives
// an empty list: mark 7 with 5 events yields nothing.
std::vector<std::string> Since(const std::vector<std::string>& events, size_t from) {
    return {events.begin() + static_cast<long>(std::min(from, events.size())), events.end()};
}


// The parameters of a report with one of the given keys, in the report's order.
std::vector<std::string> Pick(const e2e::AnalyticsEvent& event, const std::vector<std::string>& keys) {
    std::vector<std::string> out;
    // Compares the whole text before the first equals sign, so the key "level" picks "level=0" but
    // not "levelprefabname=Classic_01". Expected lists must follow the report's order, not that of
    // the keys.
    for (auto& p : event.parameters)
        if (std::find(keys.begin(), keys.end(), p.substr(0, p.find('='))) != keys.end()) out.push_back(p);
    return out;
}

// Counts the log's "play" entries for this clip; other actions on the same clip are left out.
int Plays(const engine::testing::Harness& h, const std::string& clip) {
    int n = 0;
    for (auto& r : h.Audio()) n += r.action == "play" && r.clip == clip ? 1 : 0;
    return n;
}

struct ClassicGame : ::testing::Test {
    GameSession game;
    void SetUp() override {
        ASSERT_TRUE(game.Start());
        ASSERT_TRUE(game.WaitUntilAimable());
    }
};

// The flow state runs 2 from the first touch, 3 at the win and 1 once the next level is loaded.
// The steps build on each other, so a new check has to go in at the moment it describes.
TEST_F(ClassicGame, AWonLevelFromTheFirstTouchToTheNextLevel) {
    const auto shot = game.WinningShot();
    ASSERT_TRUE(shot && game.WaitUntilAimable());
    auto& h = game.H();  // the search's fresh run brought a new harness
    // Cleared here, and the events marked on the next line, so that nothing from the search for
    // the shot enters the counts below.
    GameSession::Java().Clear();
    const size_t before = game.Events().size();

    game.Shoot(*shot);
    EXPECT_EQ(game.FlowState(), 2) << "the first touch starts the level";
    // The channel counts levels from 1 and analytics from 0: "classic_1" here and "level=0" in the
    // report are the same level.
    EXPECT_EQ(GameSession::JavaCalls("startLevel"), std::vector<std::string>{"\"classic_1\""});
    EXPECT_TRUE(PlayerController::InGame);
    EXPECT_TRUE(game.GetBall().IsTraveling);
    EXPECT_FALSE(game.GetBall().Body()->isKinematic);
    EXPECT_GT(glm::length(game.GetBall().Body()->Velocity()), 1.f) << "launched with an impulse";
    h.Advance(0.3);  // the analytics center hands events over on its own polling
    auto started = game.AnalyticsNamed("start game");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(Pick(started[0], {"mode", "level"}), (std::vector<std::string>{"mode=classic", "level=0"}));
    EXPECT_EQ(Plays(h, "shot"), 1);
    EXPECT_EQ(GameSession::Java().Count("shockPhone"), 1u);

    // Polling stops as soon as the win is seen, so the list below ends with the win's own state
    // change.
    ASSERT_TRUE(game.StepUntil([&] { return game.Count("OnWinCurrentLevel") > 0; }, 10));
    // The flow takes the win after the frame's updates, in the frame of the win.
    EXPECT_EQ(Since(game.Events(), before),
              (std::vector<std::string>{"OnStartAiming", "State:2", "OnLaunchedBall", "OnBallEnteredHole",
                                        "OnWinCurrentLevel", "State:3"}));
    EXPECT_EQ(game.FlowState(), 3);
    EXPECT_EQ(Plays(h, "inHole"), 1);
    EXPECT_EQ(GameSession::JavaCalls("finishLevel"), std::vector<std::string>{"\"classic_1\":\"0\""});
    // One shake from the launch and one from the win make 2 since the log was cleared.
    EXPECT_EQ(GameSession::Java().Count("shockPhone"), 2u) << "the win shakes the phone too";

    // The end-of-level report waits 1.5 s of game time.
    h.Advance(1.4);
    // At 1.4 s nothing may be reported yet; the next 0.2 s bring the total to 1.6 s, just past the
    // delay.
    EXPECT_TRUE(game.AnalyticsNamed("end game").empty());
    h.Advance(0.2);
    auto report = game.AnalyticsNamed("end game");
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(Pick(report[0], {"status", "completion", "resetcount", "fallcount", "levelprefabname", "gamemode", "level"}),
              (std::vector<std::string>{"status=COMPLETE", "completion=100", "resetcount=0", "fallcount=0",
                                        "levelprefabname=Classic_01", "gamemode=classic", "level=0"}));
    GameSession::Java().Clear();
    ASSERT_TRUE(game.Tap("MainCanvas/EndWinPanel/Main/ContinueArea"));
    EXPECT_EQ(GameSession::JavaCalls("isAdBeOpenInLevel"), std::vector<std::string>{"\"level_win\":1"});
    // Continuing after a win moves both the global index and the mode's own index; the skip test
    // below moves just the latter.
    EXPECT_EQ(LevelManager::GlobalLevelIndex(), 1);
    EXPECT_EQ(Prefs::GetInt("classic_LevelIndex"), 1);
    EXPECT_EQ(game.LevelName(), "Classic_02");
    EXPECT_TRUE(LevelManager::InTransition);
    // The new level's name is there right after the tap, but the flow state is read a frame later.
    h.Step();
    EXPECT_EQ(game.FlowState(), 1);
    EXPECT_TRUE(game.WaitFor("OnLoadedLevelFinishedTransition", 3));
    EXPECT_TRUE(game.WaitUntilAimable());
    EXPECT_FALSE(LevelManager::InTransition);
}

// The arrow lies on the course from the ball along the aim, its outline the full length and
// its fill as long as the strength.
TEST_F(ClassicGame, TheAimArrowPointsFromTheBallAlongTheAim) {
    auto& h = game.H();
    // The finger stays down until the measurements are done, since letting go would end the aim.
    h.Fingers().Down({540.f, 960.f}).Move({0.f, -112.f}, 4);
    game.StepUntil([&] { return h.Fingers().Done(); }, 1);
    h.Step();
    const engine::Vector3 aim = game.Player().CurrentAim();
    // A clear aim is needed before measuring, because a vector of length zero cannot be normalized
    // below.
    ASSERT_GT(glm::length(aim), 1.f);
    auto* outline = dynamic_cast<engine::RectTransform*>(
        &engine::SceneObject::Find("AimArrow")->FindChild("Arrow/Outline")->GetTransform());
    auto* inside = dynamic_cast<engine::RectTransform*>(
        &engine::SceneObject::Find("AimArrow")->FindChild("Arrow/Inside")->GetTransform());
    ASSERT_TRUE(outline && inside);
    auto corners = outline->GetWorldCorners();
    // Corners 0 and 3 bound the near end and corners 1 and 2 the far end, so the averages are the
    // middles of the arrow's two ends.
    const engine::Vector3 base = (corners[0] + corners[3]) * 0.5f, tip = (corners[1] + corners[2]) * 0.5f;
    EXPECT_LT(glm::length(base - game.BallPosition()), 0.05f);
    EXPECT_NEAR(glm::length(tip - base), 10.f, 0.05f) << "the outline is as long as the longest aim";
    // A dot product of 0.99 between unit vectors allows about 8 degrees between arrow and aim.
    EXPECT_GT(glm::dot(glm::normalize(tip - base), glm::normalize(aim)), 0.99f);
    auto fill = inside->GetWorldCorners();
    // The fill is measured the same way as the outline: an aim of length 6 should fill 6 of its 10
    // units.
    EXPECT_NEAR(glm::length((fill[1] + fill[2]) * 0.5f - (fill[0] + fill[3]) * 0.5f), glm::length(aim), 0.05f);
    h.Fingers().Up();
    h.Step(2);
}

// A shot that leaves the course ends in the level's lose volume under it.
TEST_F(ClassicGame, AFallPutsTheBallBackAtTheStartAndCountsAsAClearedLevelForTheChannel) {
    auto& h = game.H();
    game.Shoot(game.ShotToward(game.Level()->HolePosition(), 0.5f));
    GameSession::Java().Clear();
    // Puts the ball straight into the volume, 3.5 below the level's origin, so the outcome does
    // not hang on how the shot rolls.
    game.GetBall().GetTransform().SetPosition(game.Level()->GetTransform().Position() + engine::Vector3(0.f, -3.5f, 0.f));
    ASSERT_TRUE(game.WaitFor("OnBallEnteredLoseTrigger", 2));
    h.Step();
    EXPECT_EQ(game.Count("OnWinCurrentLevel"), 0);
    EXPECT_EQ(game.Player().BallFallCount, 1);
    // A single fall raises both counters, the fall count and the reset count.
    EXPECT_EQ(game.Player().BallResetCount, 1) << "the fall puts the ball back";
    EXPECT_LT(glm::length(game.BallPosition() - game.Level()->ballStart->Position()), 1e-3f);
    EXPECT_FALSE(game.GetBall().IsTraveling);
    EXPECT_EQ(game.FlowState(), 2) << "still playing";
    // The channel gets the same call as after a win, while analytics reports the attempt as FAIL.
    EXPECT_EQ(GameSession::JavaCalls("finishLevel"), std::vector<std::string>{"\"classic_1\":\"0\""});
    h.Advance(0.5);
    auto failed = game.AnalyticsNamed("end game");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(Pick(failed[0], {"status", "death item", "completion", "mode", "level"}),
              (std::vector<std::string>{"status=FAIL", "death item=Fall", "completion=0", "mode=classic", "level=0"}));
}

// The reset button shows once a shot is under way; four failed attempts bring the skip
// button, whose rewarded video passes the level without counting it as continued.
TEST_F(ClassicGame, ResetsBringTheSkipButtonAndASkipPassesTheLevel) {
    auto& h = game.H();
    // The reset count must climb 1, 2, 3, 4, so putting the ball back does not clear it. Waiting
    // until the ball can be aimed closes the round, as the next one begins with a shot.
    for (int attempt = 1; attempt <= 4; ++attempt) {
        SCOPED_TRACE(attempt);
        game.Shoot(game.ShotToward(game.Level()->HolePosition(), 0.4f));
        h.Step(30);
        ASSERT_TRUE(game.Tap("MainCanvas/InGamePanel/ResetButton/Content"));
        h.Step(2);
        EXPECT_EQ(game.Player().BallResetCount, attempt);
        EXPECT_LT(glm::length(game.BallPosition() - game.Level()->ballStart->Position()), 1e-3f);
        ASSERT_TRUE(game.WaitUntilAimable());
    }
    EXPECT_EQ(game.AnalyticsNamed("end game").size(), 4u);
    EXPECT_EQ(GameSession::JavaCalls("finishLevel").size(), 4u) << "each reset reports the level to the channel";

    // Drops the four finishLevel calls of the resets, so the one expected below belongs to the
    // skip.
    GameSession::Java().Clear();
    h.Step(10);
    ASSERT_TRUE(game.Tap("MainCanvas/InGamePanel/SkipButton/Content"));
    ASSERT_TRUE(game.WaitFor("OnSkipLevel", 3)) << "the rewarded video answers after its frames";
    EXPECT_EQ(Prefs::GetInt("classic_LevelIndex"), 1);
    // The two indexes part here: the mode's own index is 1 and the global one stays 0, where a win
    // leaves both at 1.
    EXPECT_EQ(LevelManager::GlobalLevelIndex(), 0) << "a skipped level is not continued past";
    EXPECT_EQ(game.LevelName(), "Classic_02");
    EXPECT_EQ(GameSession::JavaCalls("finishLevel"), std::vector<std::string>{"\"classic_1\":\"0\""});
    // Read before the next step, while the ball is still at its parking place.
    EXPECT_EQ(game.BallPosition(), engine::Vector3(0.f, -50.f, 0.f)) << "parked until the next level is in";
    h.Step();
    EXPECT_EQ(game.FlowState(), 1);
    ASSERT_TRUE(game.WaitFor("OnLoadedLevelFinishedTransition", 3));
    EXPECT_TRUE(game.WaitUntilAimable());
}

}  // namespace
