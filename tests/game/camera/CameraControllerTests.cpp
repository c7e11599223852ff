/*
 * Tests how the camera rig moves the view: to a level's start, to a zone's pose, back after a lost
 * shot, and in the shake on a win. The tests mostly raise game events, advance the clock and
 * compare the view with the expected pose, while inTransition and the number of active tweens tell
 * whether something is still running. All but the last use TwoLevels, which steps once on
 * construction, so that they begin with the view at rest on the first level's start.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "game/basics/GameEvents.h"
#include "game/modes/GameModeController.h"
#include "tests/game/camera/CameraCourse.h"

namespace {

using engine::Vector3;

constexpr float kNear = 1e-3f;

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = kNear) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Rotations compared by their effect, since Euler triples are not unique.
void ExpectFacing(const engine::Transform& t, const Vector3& euler) {
    // Forward alone would miss a roll about the view axis; forward and up together fix the whole
    // rotation.
    ExpectNear(t.Forward(), engine::math::Euler(euler) * engine::math::Forward());
    ExpectNear(t.Up(), engine::math::Euler(euler) * engine::math::Up());
}

const CoursePose kFirst{{0.f, 9.f, -11.f}, {38.f, 0.f, 0.f}};
// Held still for 90 % of its time, then all the way: a move that took the default ease
// would be half-way at half time.
const CoursePose kSecond{{2.f, 12.f, -14.f}, {45.f, 10.f, 0.f}, 0.6f, {{0.f, 0.f}, {0.9f, 0.f}, {1.f, 1.f}}};

// The step in the constructor gets the first level placed. NextLevel raises the event that brings
// in the second one with a slide.
struct TwoLevels : CameraCourse {
    TwoLevels() : CameraCourse({{"First", kFirst}, {"Second", kSecond}}) { h.Step(); }
    void NextLevel() { GameEvents::OnClickedTapToContinueEndGame.Raise(); }
};

TEST(CameraRig, TheRigsCameraIsTheMainCameraAndThePoseCamerasStayOff) {
    TwoLevels c;
    ASSERT_NE(c.rig, nullptr);
    engine::Camera* rigCamera = c.rig->GetComponent<engine::Camera>();
    EXPECT_EQ(CameraController::MainCamera.Get(), rigCamera);
    EXPECT_EQ(engine::Camera::Main(), rigCamera);
    // The level's cameraStart is held as a more general type, so the cast is needed to reach cam.
    auto* start = dynamic_cast<TriggerToCamera*>(c.Level()->cameraStart.Get());
    EXPECT_FALSE(start->cam->Enabled());
    // The pose's camera exists but is off, so the list holds only enabled cameras and the rig's is
    // the only one left.
    EXPECT_EQ(engine::Camera::AllCameras().size(), 1u);
}

TEST(CameraRig, TheFirstLevelPlacedAtOnceTakesTheViewToItsStartInTheSameFrame) {
    TwoLevels c;
    ExpectNear(c.View().Position(), kFirst.position);
    ExpectFacing(c.View(), kFirst.euler);
    EXPECT_FALSE(c.rig->inTransition);
    // No tween means that the view was set directly; a move of any length would still be counted
    // here.
    EXPECT_EQ(engine::Tweens::ActiveCount(), 0);
}

TEST(CameraRig, ASlidInLevelIsFramedWhereItsStartViewIsOnceInPlace) {
    TwoLevels c;
    c.NextLevel();
    EXPECT_TRUE(c.rig->inTransition);
    // The level starts beside the play area; the move aims at where its view will stand.
    ExpectNear(c.StartPoseInPlace(), kSecond.position);
    c.h.Advance(0.3);
    // The second level's own curve holds the view still for most of its 0.6 s.
    ExpectNear(c.View().Position(), kFirst.position, 0.05f);
    EXPECT_TRUE(c.rig->inTransition);
    // At 0.7 s the 0.6 s move is over while the level is still sliding, so the view already waits
    // where the pose will arrive.
    c.h.Advance(0.4);
    ExpectNear(c.View().Position(), kSecond.position);
    ExpectFacing(c.View(), kSecond.euler);
    EXPECT_FALSE(c.rig->inTransition);
    // The slide takes 1 s; the view got there first and stays.
    c.h.Advance(1.0);
    ExpectNear(c.View().Position(), kSecond.position);
}

TEST(CameraRig, ShotsThatEndWithoutAWinTakeTheViewBackToTheStart) {
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"reset button", [] { GameEvents::OnClickedResetButton.Raise(); }},
        {"lose trigger", [] { GameEvents::OnBallEnteredLoseTrigger.Raise({1.f, -2.f, 3.f}); }},
        {"mode's put-back", [] {
             // The callable may be unset. The assert leaves the lambda in that case, before it
             // would be called.
             ASSERT_TRUE(GameModeController::TransitionToStartCamera);
             GameModeController::TransitionToStartCamera();
         }},
    };
    for (const auto& [name, raise] : cases) {
        SCOPED_TRACE(name);
        TwoLevels c;
        // A position and a rotation away from the start, so that the return has something to undo
        // in both.
        c.View().SetPositionAndRotation({5.f, 1.f, 0.f}, engine::math::Euler({0.f, 90.f, 0.f}));
        raise();
        EXPECT_TRUE(c.rig->inTransition);
        // Halfway, the view must be more than 1 unit from both ends, which rules out a jump to the
        // start as well as a move that has not begun.
        c.h.Advance(kFirst.time / 2);
        const Vector3 half = c.View().Position();
        EXPECT_GT(glm::length(half - Vector3(5.f, 1.f, 0.f)), 1.f);
        EXPECT_GT(glm::length(half - kFirst.position), 1.f);
        // The extra 0.05 s carries the clock past the end even if the frames do not add up exactly
        // to the move's time.
        c.h.Advance(kFirst.time / 2 + 0.05);
        ExpectNear(c.View().Position(), kFirst.position);
        ExpectFacing(c.View(), kFirst.euler);
        EXPECT_FALSE(c.rig->inTransition);
    }
}

TEST(CameraRig, ACameraZoneMovesTheViewToItsPoseWithItsOwnTimeAndCurve) {
    TwoLevels c;
    auto& zone = engine::SceneObject::Create("Zone");
    zone.GetTransform().SetPositionAndRotation({-3.f, 4.f, 2.f}, engine::math::Euler({20.f, -30.f, 0.f}));
    auto& zoneCam = zone.AddComponent<engine::Camera>();
    zoneCam.SetEnabled(false);
    GameEvents::OnTriggerCameraPosition.Raise(&zoneCam, 1.f, engine::AnimationCurve::Linear(0, 0, 1, 1));
    c.h.Advance(0.5);
    // Half the time on a straight curve gives the midpoint of the two positions, {-1.5, 6.5,
    // -4.5}.
    ExpectNear(c.View().Position(), (kFirst.position + Vector3(-3.f, 4.f, 2.f)) * 0.5f, 0.1f);
    c.h.Advance(0.55);
    ExpectNear(c.View().Position(), {-3.f, 4.f, 2.f});
    ExpectFacing(c.View(), {20.f, -30.f, 0.f});
}

TEST(CameraRig, ANewMoveReplacesTheRunningOneFromWhereTheViewIs) {
    TwoLevels c;
    auto zoneAt = [](const char* name, Vector3 at) -> engine::Camera& {
        auto& o = engine::SceneObject::Create(name);
        o.GetTransform().SetPosition(at);
        auto& cam = o.AddComponent<engine::Camera>();
        cam.SetEnabled(false);
        return cam;
    };
    engine::Camera& first = zoneAt("First zone", {10.f, 9.f, -11.f});
    engine::Camera& second = zoneAt("Second zone", {0.f, 9.f, 10.f});
    const auto linear = engine::AnimationCurve::Linear(0, 0, 1, 1);
    GameEvents::OnTriggerCameraPosition.Raise(&first, 0.5f, linear);
    c.h.Advance(0.25);
    // Half of the first move has run, so x is near 5 on its way to 10. The second move has to
    // begin here and not at the first zone.
    const Vector3 cut = c.View().Position();
    EXPECT_GT(cut.x, 2.f);
    GameEvents::OnTriggerCameraPosition.Raise(&second, 1.f, linear);
    // Past the end of the first move: its completion must not end the second one.
    c.h.Advance(0.5);
    EXPECT_TRUE(c.rig->inTransition);
    // Half of the second move's 1 s has passed, so the view should be midway between cut and the
    // second zone, with x down from about 5 to about 2.5.
    ExpectNear(c.View().Position(), cut + (Vector3(0.f, 9.f, 10.f) - cut) * 0.5f, 0.2f);
    c.h.Advance(0.55);
    ExpectNear(c.View().Position(), {0.f, 9.f, 10.f});
    EXPECT_FALSE(c.rig->inTransition);
}

TEST(CameraRig, AResetDuringAMoveRestartsTheMoveAndStaysInTransitionUntilItEnds) {
    TwoLevels c;
    // Moved off the start, so that the reset has a distance to cover.
    c.View().SetPosition({20.f, 9.f, -11.f});
    GameEvents::OnClickedResetButton.Raise();
    c.h.Advance(0.3);
    GameEvents::OnBallEnteredLoseTrigger.Raise({});
    c.h.Advance(0.3);  // the first move would have ended by now
    EXPECT_TRUE(c.rig->inTransition);
    // Now 0.55 s after the second event, long enough for the restarted move to end.
    c.h.Advance(0.25);
    EXPECT_FALSE(c.rig->inTransition);
    ExpectNear(c.View().Position(), kFirst.position);
}

TEST(CameraRig, AWinShakesTheViewOnlyWhenItStandsStill) {
    TwoLevels c;
    GameEvents::OnWinCurrentLevel.Raise(false);
    // A shake runs as two tweens, a count that later tests also use to recognise it.
    EXPECT_EQ(engine::Tweens::ActiveCount(), 2);
    c.h.Advance(0.2);
    EXPECT_GT(glm::length(c.View().Position() - kFirst.position), 1e-3f);
    // After 0.8 s in all the shake is over, and it must leave the view exactly where it found it,
    // with no drift.
    c.h.Advance(0.6);
    ExpectNear(c.View().Position(), kFirst.position);
    ExpectFacing(c.View(), kFirst.euler);
    EXPECT_EQ(engine::Tweens::ActiveCount(), 0);

    // Right after a reset the view is still moving: no shake joins the move.
    c.View().SetPosition({3.f, 9.f, -11.f});
    GameEvents::OnClickedResetButton.Raise();
    // The move has tweens of its own, so the count is taken before the win and compared with the
    // count after it.
    const int moving = engine::Tweens::ActiveCount();
    GameEvents::OnWinCurrentLevel.Raise(true);
    EXPECT_EQ(engine::Tweens::ActiveCount(), moving);
}

TEST(CameraRig, AShakeIsNotStoppedByANewMove) {
    TwoLevels c;
    GameEvents::OnWinCurrentLevel.Raise(false);
    // Ends the tweens of a move by a direct call. The count of 2 is the whole shake, so neither
    // half of it was stopped.
    c.rig->KillTweens();
    EXPECT_EQ(engine::Tweens::ActiveCount(), 2);
}

// A mode change swaps the level in place. A move still running toward the old level's view
// would pull the view off the new start on its next step, and, once killed, would never
// end the transition that holds back the win shake.
TEST(CameraRig, ALevelPlacedAtOnceDuringAMoveEndsTheMoveAtTheNewStart) {
    TwoLevels c;
    c.NextLevel();
    // The second level's move lasts 0.6 s, so at 0.2 s it is still running when the mode changes.
    c.h.Advance(0.2);
    ASSERT_TRUE(c.rig->inTransition);
    GameEvents::OnGameModeChanged.Raise(GameMode::classic);
    ExpectNear(c.View().Position(), c.StartPoseInPlace());
    EXPECT_FALSE(c.rig->inTransition);
    const Vector3 placed = c.View().Position();
    // Longer than the rest of the old move, so a tween that had survived would have pulled the
    // view away by now.
    c.h.Advance(1.0);
    ExpectNear(c.View().Position(), placed);
    GameEvents::OnWinCurrentLevel.Raise(false);
    // The shake starts only when no transition is on, so its two tweens confirm that the flag was
    // really cleared. Other tweens may be running too, hence no exact count.
    EXPECT_GE(engine::Tweens::ActiveCount(), 2);
}

TEST(CameraRig, ADisabledRigIgnoresTheEvents) {
    TwoLevels c;
    c.rig->SetEnabled(false);
    // A spot that no pose uses, so any reaction to the two events would show in the position a
    // second later.
    c.View().SetPosition({7.f, 7.f, 7.f});
    GameEvents::OnClickedResetButton.Raise();
    GameEvents::OnWinCurrentLevel.Raise(false);
    c.h.Advance(1.0);
    ExpectNear(c.View().Position(), {7.f, 7.f, 7.f});
    EXPECT_FALSE(c.rig->inTransition);
}

TEST(CameraRig, ALevelWithoutAStartViewLeavesTheViewAndSaysSo) {
    // The false builds the course without a start view for its level.
    CameraCourse c({{"Bare", kFirst}}, false);
    c.h.Step();
    c.View().SetPosition({7.f, 7.f, 7.f});
    GameEvents::OnClickedResetButton.Raise();
    c.h.Advance(1.0);
    ExpectNear(c.View().Position(), {7.f, 7.f, 7.f});
    EXPECT_FALSE(c.rig->inTransition);
    // The message has to name the level, so that the one lacking a view can be found.
    EXPECT_TRUE(c.h.ConsoleHas("[CameraController] The level Bare"));
}

}  // namespace
