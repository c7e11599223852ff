/*
 * Scripts finger drags and raises GameEvents on a small ball course, then reads back the aim, the
 * launch, where the ball was put, what a win reports and how the arrow tilts. A drag sets the
 * player's aim and strength, a release turns them into a velocity of the ball's body, and events
 * of the bus place the ball or end the level. Play also depends on state held outside the course
 * object, such as PlayerController::InGame, LevelManager::InTransition and the GameModeManager
 * instance, so tests set these after building the course. Table-driven tests build a new course
 * for every row, and a trace names the row that failed.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/assets/SceneManager.h"
#include "engine/assets/Template.h"
#include "engine/input/Input.h"
#include "game/basics/GameEvents.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameStates.h"
#include "tests/game/ballplay/BallPlayFixture.h"

namespace {

// The tolerance bounds the straight-line distance between the two points, not each axis. A failure
// is reported at the line in this helper, so callers in loops set a trace to tell the rows apart.
void ExpectNear(const engine::Vector3& actual, const engine::Vector3& expected, float tolerance = 1e-3f) {
    EXPECT_LT(glm::distance(actual, expected), tolerance)
        << engine::math::ToString(actual) << " instead of " << engine::math::ToString(expected);
}

// Counts how often an event was raised. Tests subscribe it through std::ref so that the calls
// reach their own object and the count can be read there; the object must therefore outlive the
// raises.
struct Counter {
    int count = 0;
    void operator()() { ++count; }
};

// A pull of 112 px makes an aim of 5 units and a strength of 0.5, and 224 px reaches the cap of 10
// units and 1. A sideways pull counts half: 112 px to the right gives 2.5 units to the left and
// 0.25. The camera's tilt must not shorten the aim: forward (0, -0.6, -0.8) still yields 5 units
// along -z, not 4, so the direction is flattened and brought back to length one.
TEST(AimAndLaunch, DragGivesTheAimAwayFromTheDragTurnedWithTheCamera) {
    struct Case {
        const char* name;
        engine::Vector2 drag;
        engine::Vector3 cameraForward;
        engine::Vector3 aim;
        float strength;
    };
    const Case cases[] = {
        {"down 112 px", {0, -112}, {0, 0, 1}, {0, 0, 5}, 0.5f},
        {"down 224 px", {0, -224}, {0, 0, 1}, {0, 0, 10}, 1.f},
        {"down 400 px is capped", {0, -400}, {0, 0, 1}, {0, 0, 10}, 1.f},
        {"right 112 px aims left, halved", {112, 0}, {0, 0, 1}, {-2.5f, 0, 0}, 0.25f},
        {"camera along +x", {0, -112}, {1, 0, 0}, {5, 0, 0}, 0.5f},
        {"tilted camera along -z", {0, -112}, {0, -0.6f, -0.8f}, {0, 0, -5}, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BallCourse course;
        // The camera is turned before the drag, so the whole gesture is converted with this
        // direction.
        course.camera->GetTransform().SetForward(c.cameraForward);
        course.Drag(c.drag);
        ExpectNear(course.player->CurrentAim(), c.aim);
        EXPECT_NEAR(course.player->CurrentAimForce01(), c.strength, 1e-4f);
        // The same 10000 is expected at strengths 0.25, 0.5 and 1, so the outline must not scale
        // with the pull.
        EXPECT_NEAR(course.arrowOutline->sizeDelta.y, 1000.f * 10.f, 1e-2f) << "the outline shows full length";
    }
}

// Below the threshold a release must leave the ball as it was placed: no event, not traveling,
// body still kinematic. Above it all three change together.
TEST(AimAndLaunch, ReleaseLaunchesWithAnImpulseOnlyFromATenthOfAUnit) {
    struct Case {
        const char* name;
        engine::Vector2 drag;
        bool launches;
    };
    // 2 px down aims 2 / 112 * 5 = 0.089 units; 3 px aims 0.134.
    const Case cases[] = {{"short of 0.1", {0, -2}, false}, {"just over 0.1", {0, -3}, true}, {"full", {0, -224}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BallCourse course;
        // Each of the drag's frames must move at least a pixel to count as aiming.
        course.player->aimMinThreshold = 0.f;
        Counter launched;
        GameEvents::OnLaunchedBall.Subscribe(std::ref(launched));
        course.Drag(c.drag, 1);
        // Strength and aim are read before the release, because the release sets the aim back to
        // zero.
        float strength = course.player->CurrentAimForce01();
        engine::Vector3 aim = course.player->CurrentAim();
        course.Release();
        EXPECT_EQ(launched.count, c.launches ? 1 : 0);
        EXPECT_EQ(course.ball->IsTraveling, c.launches);
        // A kinematic body ignores impulses, so a launch has to clear the flag for the ball to
        // move.
        EXPECT_EQ(course.body->isKinematic, !c.launches);
        if (c.launches) {
            // The linear force curve makes the factor the strength itself; mass 1.
            engine::Vector3 v = course.body->Velocity();
            // A full drag has aim 10 and strength 1, so about 10 units per second are expected,
            // with 1.52 of slack. For 3 px the product is only about 0.0018, and the fixed 0.02
            // keeps the tolerance from shrinking to nothing.
            EXPECT_NEAR(v.z, aim.z * strength, 0.15f * aim.z * strength + 0.02f);
            EXPECT_NEAR(v.x, 0.f, 1e-3f);
        }
        EXPECT_EQ(course.arrowOutline->sizeDelta.y, 0.f) << "no finger: the arrow is hidden";
        EXPECT_EQ(course.player->CurrentAim(), engine::Vector3(0.f));
    }
}

TEST(AimAndLaunch, ARestingFingerKeepsTheAimAndTheArrow) {
    BallCourse course;
    course.Drag({0, -112});
    engine::Vector3 aim = course.player->CurrentAim();
    course.h.Fingers().Hold(5);
    course.h.Step(5);
    // Compared exactly: frames without finger movement must leave the stored aim alone, neither
    // drifting nor dropping to zero.
    EXPECT_EQ(course.player->CurrentAim(), aim);
    EXPECT_NEAR(course.arrowOutline->sizeDelta.y, 10000.f, 1e-2f);
}

// The first two rows are refused before anything changes. The third gets further: OnStartAiming is
// raised once and play counts as begun, yet no aim follows, so the event alone does not prove that
// a finger is aiming.
TEST(AimAndLaunch, PressesAreRefusedInFlightDuringTransitionsAndInClassicWithoutItsController) {
    struct Case {
        const char* name;
        bool traveling;
        bool transition;
        bool noClassicController;
        bool inGameAfter;
    };
    const Case cases[] = {
        {"ball in flight", true, false, false, false},
        {"level sliding in", false, true, false, false},
        // The flow trigger and InGame are set before the missing controller is noticed.
        {"classic without its controller", false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BallCourse course;
        course.ball->IsTraveling = c.traveling;
        LevelManager::InTransition = c.transition;
        // The mode itself stays selected; emptying the list only leaves the lookup of its
        // controller without a result.
        if (c.noClassicController) GameModeManager::Instance()->gameModes.clear();
        Counter aiming;
        GameEvents::OnStartAiming.Subscribe(std::ref(aiming));
        course.Drag({0, -224});
        EXPECT_EQ(aiming.count, c.noClassicController ? 1 : 0);
        EXPECT_EQ(PlayerController::InGame, c.inGameAfter);
        EXPECT_EQ(course.player->CurrentAim(), engine::Vector3(0.f)) << "no aim finger";
    }
}

TEST(AimAndLaunch, TheFirstPressOfALevelStartsPlayOnceAndZeroesTheCounters) {
    BallCourse course;
    // The cast gives null both for a missing asset and for one of another type; the assertion
    // stops the test before the prefab is dereferenced.
    auto* prefab = dynamic_cast<engine::Template*>(
        engine::Resources::LoadAsset("Prefabs/GameFlow", engine::reflect::Of<engine::Template>()));
    ASSERT_NE(prefab, nullptr);
    auto* flow = engine::Instantiate(*prefab).GetComponent<Velkor::GameFlow::GameFlow>();
    // One frame lets the flow enter its first state, so the later change to InGame is seen to come
    // from the press.
    course.h.Step();
    ASSERT_EQ(flow->CurrentState()->id, Velkor::Generated::GameStates::Home);

    // Values other than zero, and different from each other, make the zeroing visible for both
    // counters.
    course.player->BallResetCount = 4;
    course.player->BallFallCount = 2;
    // One pixel aims 1 / 112 * 5 = 0.045 units, short of the 0.1 a launch needs. The press starts
    // the level while the ball stays put, so later presses are not refused for a ball in flight.
    course.Drag({0, -1}, 1);
    course.Release();
    EXPECT_TRUE(PlayerController::InGame);
    EXPECT_EQ(course.player->BallResetCount, 0);
    EXPECT_EQ(course.player->BallFallCount, 0);
    EXPECT_EQ(flow->CurrentState()->id, Velkor::Generated::GameStates::InGame);
    EXPECT_TRUE(course.h.ConsoleHas("--OnLevelStart classic1")) << "the channel hears of the level's start";

    // A fall counts once as a fall and once as a reset; a later press of the same level
    // does not zero them again, a freshly loaded level does.
    GameEvents::OnBallEnteredLoseTrigger.Raise({0, -5, 0});
    course.Drag({0, -1}, 1);
    course.Release();
    EXPECT_EQ(course.player->BallFallCount, 1);
    EXPECT_EQ(course.player->BallResetCount, 1);
    GameEvents::OnLoadedLevel.Raise(course.level, true);
    course.Drag({0, -1}, 1);
    course.Release();
    EXPECT_EQ(course.player->BallFallCount, 0);
    EXPECT_EQ(course.player->BallResetCount, 0);
}

// Index 4 is reported as classic5, one more than the index, while index 5 becomes luck1: a special
// level has a name and a count of its own instead of classic6.
TEST(AimAndLaunch, TheFirstPressOfASpecialLevelReportsItsOwnNumberToTheChannel) {
    const std::pair<int, const char*> cases[] = {{4, "--OnLevelStart classic5"}, {5, "--OnLevelStart luck1"}};
    for (auto [index, report] : cases) {
        SCOPED_TRACE(index);
        BallCourse course;
        course.classic->SetLevelIndex(index);
        course.Drag({0, -1}, 1);
        course.Release();
        EXPECT_TRUE(course.h.ConsoleHas(report));
    }
}

// The first finger is never lifted here, so the single launch can come only from the second finger
// going up. Multi-touch has to be on before the second finger goes down.
TEST(AimAndLaunch, ASecondFingersReleaseLaunchesWithTheFirstFingersAim) {
    BallCourse course;
    engine::Input::SetMultiTouchEnabled(true);
    Counter launched;
    GameEvents::OnLaunchedBall.Subscribe(std::ref(launched));
    course.Drag({0, -224});
    course.h.Fingers().Down({100.f, 100.f}, 1).Up(1);
    course.h.Step(3);
    EXPECT_EQ(launched.count, 1);
    EXPECT_TRUE(course.ball->IsTraveling);
}

// Follows one ball through three ways of being placed. The reset button acts a frame later and
// counts, a skip parks the ball at once without counting, and a finished slide-in brings it back
// and counts again.
TEST(AimAndLaunch, BallPlacementForResetsSkipsAndLoads) {
    BallCourse course;
    // Position, travel flag and kinematic flag are all moved off their resting values, so each of
    // them must be restored by the reset.
    course.ballObject->GetTransform().SetPosition({3.f, 2.f, 7.f});
    course.ball->IsTraveling = true;
    course.body->isKinematic = false;

    GameEvents::OnClickedResetButton.Raise();
    EXPECT_TRUE(course.ball->IsTraveling) << "the reset waits one frame";
    course.h.Step(2);
    EXPECT_FALSE(course.ball->IsTraveling);
    EXPECT_TRUE(course.body->isKinematic);
    ExpectNear(course.ballObject->GetTransform().Position(), {0.f, BallCourse::kBallY, 0.f});
    EXPECT_EQ(course.player->BallResetCount, 1);
    course.h.Advance(0.3);
    SCOPED_TRACE("grown back in");
    ExpectNear(course.ballObject->GetTransform().LocalScale(), engine::Vector3(0.5f));

    // No frame is stepped before the checks: the ball must be far below the course and shrunk to
    // nothing by the time Raise returns.
    GameEvents::OnSkipLevel.Raise();
    ExpectNear(course.ballObject->GetTransform().Position(), {0.f, -50.f, 0.f});
    ExpectNear(course.ballObject->GetTransform().LocalScale(), engine::Vector3(0.f));

    // The next level's slide-in brings the parked ball back, growing in from nothing.
    GameEvents::OnLoadedLevelFinishedTransition.Raise(course.level);
    course.h.Step(2);
    ExpectNear(course.ballObject->GetTransform().Position(), {0.f, BallCourse::kBallY, 0.f});
    EXPECT_LT(course.ballObject->GetTransform().LocalScale().x, 0.5f);
    // The count went from 1 to 2 over the skip and the slide-in together, so only one of the two
    // may add to it.
    EXPECT_EQ(course.player->BallResetCount, 2);

    course.ballObject->GetTransform().SetPosition({3.f, 2.f, 7.f});
    // Loading places the ball within the raise itself, without the frame of delay the reset button
    // has.
    GameEvents::OnLoadedLevel.Raise(course.level, true);
    ExpectNear(course.ballObject->GetTransform().Position(), {0.f, BallCourse::kBallY, 0.f});
    EXPECT_EQ(course.player->BallResetCount, 2) << "placing without the appear does not count";
}

}  // namespace

#include "device/sdk/AttributionSdk.h"
#include "game/modes/CatchTheStarGameModeController.h"

namespace {

// Turns the recorded trackEvent calls into text in the order of the log, arguments included, so a
// test compares name, argument and number of calls in one go.
std::vector<std::string> Tracked() {
    std::vector<std::string> texts;
    for (const auto& call : device::AttributionSdk::Log().Of("trackEvent")) texts.push_back(call.Text());
    return texts;
}

// Of the rows tried, only classic levels with index 29 or 59 report, each with its own token. The
// same index in star mode reports nothing, nor does a win raised with the flag set to true.
TEST(WinReport, MilestonesOfClassicAreTrackedOnceTheCelebrationHasRun) {
    struct Case {
        const char* name;
        GameMode mode;
        int levelIndex;
        bool custom;
        std::vector<std::string> tracked;
    };
    const Case cases[] = {
        {"classic 59", GameMode::classic, 59, false, {R"(trackEvent("q7k2m9"))"}},
        {"classic 29", GameMode::classic, 29, false, {R"(trackEvent("z4w8n1"))"}},
        {"classic 30", GameMode::classic, 30, false, {}},
        {"star 59", GameMode::star, 59, false, {}},
        {"a mode reporting its own end", GameMode::classic, 59, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BallCourse course;
        auto& star = engine::SceneObject::Create("Star").AddComponent<CatchTheStarGameModeController>();
        // The star controller is registered before the mode is switched, since the level index is
        // then set through whichever controller belongs to the current mode.
        GameModeManager::Instance()->gameModes.emplace_back(&star);
        GameModeManager::SetCurrentGameModeValue(c.mode);
        GameModeManager::Instance()->GetCurrentGameModeController()->SetLevelIndexValue(c.levelIndex);
        // A win counts only while play is on. The raise ends play, which is why the second win
        // further down adds no report.
        PlayerController::InGame = true;
        GameEvents::OnWinCurrentLevel.Raise(c.custom);
        EXPECT_FALSE(PlayerController::InGame);
        // 1.4 s falls just short of the 1.5 s delay and the next 0.2 s crosses it, so the report
        // is pinned to that window.
        course.h.Advance(1.4);
        EXPECT_TRUE(Tracked().empty()) << "not before 1.5 s";
        course.h.Advance(0.2);
        EXPECT_EQ(Tracked(), c.tracked);
        // A second win of the same level finds play over and reports nothing more.
        GameEvents::OnWinCurrentLevel.Raise(false);
        course.h.Advance(2.0);
        EXPECT_EQ(Tracked(), c.tracked);
    }
}

// Both rows use the same box and differ only in isTrigger, so the tilt must come from the collider
// being solid.
TEST(AimArrow, TheArrowClimbsASlopeAheadButNotATriggerVolume) {
    struct Case {
        const char* name;
        bool trigger;
        bool climbs;
    };
    const Case cases[] = {{"a ramp ahead", false, true}, {"a trigger zone ahead", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BallCourse course;
        auto& ramp = engine::SceneObject::Create("Ramp");
        // With its size of 2 in height and depth the box spans y 0 to 2 and z 9 to 11, so its
        // front face lies within the arrow's MaxLength of 10.
        ramp.GetTransform().SetPosition({0.f, 1.f, 10.f});
        auto& box = ramp.AddComponent<engine::BoxCollider>();
        box.size = {4.f, 2.f, 2.f};
        box.isTrigger = c.trigger;
        course.h.Step();
        course.arrow->MaxLength = 10.f;
        // The arrow is updated directly, with no finger and the same arguments 30 times, so the
        // pose that is checked is the one repeated updates arrive at.
        for (int frame = 0; frame < 30; ++frame)
            course.arrow->AimUpdate({0.f, BallCourse::kBallY, 0.f}, {0.f, BallCourse::kBallY, 5.f}, 0.5f);
        engine::Vector3 forward = course.arrow->GetTransform().Forward();
        // An upward part above 0.1 counts as climbing. The check on z keeps the tilt below about
        // 26 degrees, so the arrow still points along the shot.
        EXPECT_EQ(forward.y > 0.1f, c.climbs) << engine::math::ToString(forward);
        EXPECT_GT(forward.z, 0.9f);
    }
}

}  // namespace
