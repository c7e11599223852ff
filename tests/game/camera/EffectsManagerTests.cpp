/*
 * Raises the game's events against a camera rig and two course levels, then reads back where the
 * effects stand, what they hang under and whether they play. Each test builds its own Course, so
 * no scene carries over from one test to the next. Events reach the effects through GameEvents,
 * not through direct calls, while the harness moves time on for slides and bursts. The two levels
 * differ in their hole, which lets a position tell which level the confetti was placed in.
 */
#include <gtest/gtest.h>

#include "engine/core/Find.h"
#include "engine/render/ParticleSystem.h"
#include "game/basics/GameEvents.h"
#include "tests/game/camera/CameraCourse.h"

namespace {

using engine::Vector3;

// A tolerance of a thousandth, because the positions come out of float transform arithmetic.
void ExpectNear(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

const CoursePose kFirst{{0.f, 9.f, -11.f}, {38.f, 0.f, 0.f}, 0.5f, {{0.f, 0.f}, {1.f, 1.f}}, {1.f, 0.f, 6.f}};
const CoursePose kSecond{{0.f, 9.f, -11.f}, {38.f, 0.f, 0.f}, 0.5f, {{0.f, 0.f}, {1.f, 1.f}}, {-2.f, 0.f, 4.f}};

struct Course : CameraCourse {
    // One frame runs before a test raises anything, so the levels and the rig are already started.
    Course() : CameraCourse({{"First", kFirst}, {"Second", kSecond}}) { h.Step(); }
    engine::ParticleSystem& Confettis() const { return *effects->confettis; }
    engine::ParticleSystem& Plouf() const { return *effects->plouf; }
};

TEST(Effects, AWinCelebratesAtTheHoleAndTheConfettiLeavesWithTheLevel) {
    Course c;
    ASSERT_NE(c.effects, nullptr);
    LevelController* won = c.Level();
    // Raised with no frame in between: the placement, the new parent and the playing state are all
    // checked as direct results of the event.
    GameEvents::OnWinCurrentLevel.Raise(false);
    ExpectNear(c.Confettis().GetTransform().Position(), kFirst.hole);
    EXPECT_EQ(c.Confettis().GetTransform().Parent(), &won->GetTransform());
    EXPECT_TRUE(c.Confettis().IsPlaying());

    GameEvents::OnClickedTapToContinueEndGame.Raise();
    c.h.Advance(0.5);
    // Half-way through the slide the confetti has gone along with the old level.
    EXPECT_LT(c.Confettis().GetTransform().Position().x, kFirst.hole.x - 1.f);
    // Together with the first half this makes 1.05 seconds, just past the end of the slide.
    c.h.Advance(0.55);
    // The new level has arrived: the confetti stays where it is, and survives the old level.
    EXPECT_EQ(c.Confettis().GetTransform().Parent(), nullptr);
    // The position is kept now and compared a second later, which proves that the confetti no
    // longer follows a moving parent.
    const Vector3 dropped = c.Confettis().GetTransform().Position();
    c.h.Advance(1.0);
    ASSERT_TRUE(c.effects->confettis);
    ExpectNear(c.Confettis().GetTransform().Position(), dropped);

    GameEvents::OnWinCurrentLevel.Raise(false);
    ExpectNear(c.Confettis().GetTransform().Position(), kSecond.hole);
    EXPECT_EQ(c.Confettis().GetTransform().Parent(), &c.Level()->GetTransform());
}

TEST(Effects, AWinCelebratesEvenWhenTheViewIsMoving) {
    Course c;
    // Moving the view off its start pose gives the reset a distance to cover; the assertion after
    // it makes sure that a transition really is running when the win arrives.
    c.View().SetPosition({4.f, 4.f, 4.f});
    GameEvents::OnClickedResetButton.Raise();
    ASSERT_TRUE(c.rig->inTransition);
    GameEvents::OnWinCurrentLevel.Raise(false);
    EXPECT_TRUE(c.Confettis().IsPlaying());
    ExpectNear(c.Confettis().GetTransform().Position(), kFirst.hole);
}

// A mode change removes the level in place, with no slide and no finished transition; the
// confetti under it must not go with it.
TEST(Effects, TheConfettiOutlivesALevelRemovedByAModeChange) {
    Course c;
    GameEvents::OnWinCurrentLevel.Raise(false);
    GameEvents::OnGameModeChanged.Raise(GameMode::classic);
    // The frames give the mode change time to replace the level before the confetti is looked at.
    c.h.Step(2);
    ASSERT_TRUE(c.effects->confettis);
    GameEvents::OnWinCurrentLevel.Raise(false);
    EXPECT_EQ(c.Confettis().GetTransform().Parent(), &c.Level()->GetTransform());
}

TEST(Effects, AFallSplashesWhereTheBallWentOut) {
    Course c;
    GameEvents::OnBallEnteredLoseTrigger.Raise({3.f, -1.f, 2.f});
    ExpectNear(c.Plouf().GetTransform().Position(), {3.f, -1.f, 2.f});
    EXPECT_TRUE(c.Plouf().IsPlaying());
    c.h.Step();
    EXPECT_GT(c.Plouf().ParticleCount(), 0);
}

TEST(Effects, EachStarGetsItsOwnBurstThatClearsItselfAway) {
    Course c;
    auto bursts = [] {
        int n = 0;
        for (auto* fx : engine::FindObjectsOfType<engine::ParticleSystem>())
            if (fx->GetSceneObject().Name() == "StarCollected") ++n;
        return n;
    };
    GameEvents::OnCollectibleCollected.Raise({1.f, 0.5f, 2.f});
    // A second star before any frame has passed: a shared burst would be moved to the new place,
    // so two objects have to exist.
    GameEvents::OnCollectibleCollected.Raise({-1.f, 0.5f, 3.f});
    ASSERT_EQ(bursts(), 2);
    c.h.Step();
    std::vector<Vector3> where;
    for (auto* fx : engine::FindObjectsOfType<engine::ParticleSystem>())
        if (fx->GetSceneObject().Name() == "StarCollected") {
            EXPECT_GT(fx->ParticleCount(), 0);
            where.push_back(fx->GetTransform().Position());
        }
    // Stops the test before the two index accesses below if a burst is missing.
    ASSERT_EQ(where.size(), 2u);
    ExpectNear(where[0], {1.f, 0.5f, 2.f});
    ExpectNear(where[1], {-1.f, 0.5f, 3.f});
    c.h.Advance(3.0);
    EXPECT_EQ(bursts(), 0);
}

TEST(Effects, ADisabledManagerPlaysNothing) {
    Course c;
    c.effects->SetEnabled(false);
    GameEvents::OnWinCurrentLevel.Raise(false);
    GameEvents::OnBallEnteredLoseTrigger.Raise({});
    EXPECT_FALSE(c.Confettis().IsPlaying());
    EXPECT_FALSE(c.Plouf().IsPlaying());
}

}  // namespace
