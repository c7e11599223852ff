/*
 * Tests the pieces a level is built from, such as boosters, portals, camera zones and falling
 * tiles, by letting a ball reach them through physics steps. Most ball tests build a BallCourse,
 * lay a zone across the path with AddTriggerZone, start the ball with Roll and step the harness,
 * so the contacts come from the engine and not from direct calls. A piece has to be configured
 * before the ball is set rolling. The last two tests need no ball and use a bare harness.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <memory>
#include <vector>

#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "game/aiming/AimIndicatorLine.h"
#include "game/basics/GameEvents.h"
#include "game/pieces/BallContactPieces.h"
#include "game/pieces/MotionPieces.h"
#include "game/pieces/PortalsController.h"
#include "game/pieces/SpeedBooster.h"
#include "game/pieces/TriggerToCamera.h"
#include "tests/game/ballplay/BallPlayFixture.h"

namespace {

// The middle of the zone. Its box is 1 deep, so unrotated it spans z 2.5 to 3.5. A ball from z 0
// at 6 units a second has its centre inside from about 0.42 to 0.58 s, which is steps 25 to 35 at
// 60 steps a second.
constexpr float kZoneZ = 3.f;

// A trigger box across the ball's path along +z.
engine::SceneObject& AddTriggerZone(const char* name) {
    auto& zone = engine::SceneObject::Create(name);
    zone.GetTransform().SetPosition({0.f, BallCourse::kBallY, kZoneZ});
    auto& box = zone.AddComponent<engine::BoxCollider>();
    box.isTrigger = true;
    box.size = {4.f, 2.f, 1.f};
    return zone;
}

// Rolls the ball along +z at `speed` as a shot in play would.
void Roll(BallCourse& course, float speed = 6.f) {
    // InGame is static and so outlives the course; a test that depends on it has to set it again.
    PlayerController::InGame = true;
    course.ball->IsTraveling = true;
    // The fixture leaves the body kinematic. It is released before it gets its velocity, so that
    // the physics steps carry it on.
    course.body->isKinematic = false;
    course.body->SetVelocity({0.f, 0.f, speed});
}

std::string Str(const engine::Vector3& v) { return engine::math::ToString(v); }

// Each case sends the ball through the zone for one second and compares the final velocity.
// Without the reset, the push of 20 along x is added to the 6 along z and gives {20, 0, 6}; with
// the reset, the 6 is dropped first and {20, 0, 0} remains.
TEST(LevelPieces, ABoosterPushesAlongItsForwardAxisOncePerAttempt) {
    struct Case {
        const char* name;
        const char* ballTag;
        SpeedBooster::TriggerType kind;
        bool resetVelocity;
        int boosts;
        engine::Vector3 velocity;
    };
    using T = SpeedBooster::TriggerType;
    const Case cases[] = {
        {"defaults: once while in the zone, from standstill", "Ball", T::OnZoneStay, true, 1, {20, 0, 0}},
        {"on leaving, keeping the speed it had", "Ball", T::OnZoneExit, false, 1, {20, 0, 6}},
        {"something else than the ball", "Untagged", T::OnZoneStay, true, 0, {0, 0, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BallCourse course;
        auto& zone = AddTriggerZone("Booster");
        // The box turns with the zone: its width of 4 now lies along z, from 1 to 5, and its depth
        // of 1 lies across the path. An unpushed ball at 6 units a second still leaves it within
        // the 60 steps.
        zone.GetTransform().SetEulerAngles({0.f, 90.f, 0.f});  // forward is +x
        auto& booster = zone.AddComponent<SpeedBooster>();
        booster.triggerType = c.kind;
        booster.resetBallVelocityOnFirstTrigger = c.resetVelocity;
        course.ballObject->SetTag(c.ballTag);
        // Without gravity the ball does not press on the floor, so its speed changes only through
        // the piece under test.
        course.body->useGravity = false;
        Roll(course);
        course.h.Step(60);
        EXPECT_EQ(booster.Count(), c.boosts);
        engine::Vector3 v = course.body->Velocity();
        // A margin of 1 still tells the outcomes apart, since the expected velocities lie at least
        // 6 from one another.
        EXPECT_LT(glm::distance(v, c.velocity), 1.f) << Str(v);

        GameEvents::OnClickedResetButton.Raise();
        EXPECT_EQ(booster.Count(), 0) << "a reset starts a new attempt";
    }
}

TEST(LevelPieces, APortalSendsTheBallToItsExitKeepingOrTurningItsSpeed) {
    struct Case {
        const char* name;
        bool oriented;
        engine::Vector3 velocity;
    };
    const Case cases[] = {{"as it came", false, {0, 0, 6}}, {"along the exit's direction", true, {6, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BallCourse course;
        auto& exit = engine::SceneObject::Create("Exit");
        // The exit lies behind the ball's start, so a ball rolling along +z can have a negative z
        // only after the portal has moved it.
        exit.GetTransform().SetPosition({6.f, BallCourse::kBallY, -10.f});
        auto& portal = AddTriggerZone("Portal").AddComponent<PortalsController>();
        portal.portalOut = &exit;
        portal.oriented = c.oriented;
        // Set in both cases, so the first one also shows that the direction has no effect while
        // oriented is off.
        portal.outDirection = {1.f, 0.f, 0.f};
        course.body->useGravity = false;
        Roll(course);
        // Stays zero if the ball never reaches the exit, and the velocity check below then fails.
        engine::Vector3 entered{0.f};
        for (int frame = 0; frame < 60; ++frame) {
            course.h.Step();
            // Stopping on the first frame after the jump keeps the ball close to the exit; at 6
            // units a second it covers 0.1 a frame.
            if (course.ballObject->GetTransform().Position().z < 0.f) {
                entered = course.body->Velocity();
                break;
            }
        }
        EXPECT_TRUE(course.ballObject->ActiveSelf());
        EXPECT_LT(glm::distance(course.ballObject->GetTransform().Position(), exit.GetTransform().Position()), 1.f)
            << Str(course.ballObject->GetTransform().Position());
        EXPECT_LT(glm::distance(entered, c.velocity), 0.05f) << Str(entered);
    }
}

TEST(LevelPieces, ACameraZoneMovesTheViewOnlyDuringPlay) {
    for (bool inGame : {false, true}) {
        SCOPED_TRACE(inGame ? "in play" : "after the win");
        BallCourse course;
        auto& camObject = engine::SceneObject::Create("ViewPose");
        auto& pose = camObject.AddComponent<engine::Camera>();
        auto& trigger = AddTriggerZone("CameraZone").AddComponent<TriggerToCamera>();
        trigger.cam = &pose;
        trigger.transitionTime = 0.8f;
        // Awake is called by hand once cam is set, because the check below expects the pose's
        // camera to be off before the first step.
        trigger.Awake();
        EXPECT_FALSE(pose.Enabled()) << "the pose's camera never draws";
        std::vector<std::pair<engine::Camera*, float>> moves;
        // The test listens to the request itself and does not look at a moving view. The curve is
        // part of the event but is not compared.
        GameEvents::OnTriggerCameraPosition.Subscribe(
            [&](engine::Ref<engine::Camera> cam, float time, engine::AnimationCurve) { moves.emplace_back(cam.Get(), time); });
        Roll(course);
        // Roll has just set InGame to true, so the case's own value must be written after it.
        PlayerController::InGame = inGame;
        course.h.Step(40);
        if (inGame) {
            // The assert ends the test on a wrong count, so moves[0] is not read from an empty
            // list. A request on each frame inside the zone would fail here too.
            ASSERT_EQ(moves.size(), 1u);
            EXPECT_EQ(moves[0].first, &pose);
            EXPECT_EQ(moves[0].second, 0.8f);
        } else {
            EXPECT_TRUE(moves.empty());
        }
    }
}

TEST(LevelPieces, ThePipeZoneSetsTheBallsLayerInsideAndOnLeaving) {
    BallCourse course;
    auto& changer = AddTriggerZone("Pipe").AddComponent<ChangeBallLayer>();
    changer.layerOnEnter = 8;
    changer.layerOnExit = 9;
    course.body->useGravity = false;
    Roll(course);
    std::vector<int> layers;
    for (int frame = 0; frame < 60; ++frame) {
        course.h.Step();
        // Only changes are recorded, so 60 frames shrink to the order of layers: 0 before the
        // zone, 8 inside it and 9 after it. A layer that flickered would add entries.
        if (layers.empty() || layers.back() != course.ballObject->Layer()) layers.push_back(course.ballObject->Layer());
    }
    EXPECT_EQ(layers, (std::vector<int>{0, 8, 9}));
}

TEST(LevelPieces, TilesFallAndPinsFlyWhenTheBallHitsThem) {
    BallCourse course;
    auto& tile = engine::SceneObject::Create("Tile");
    // The tile stands at x -3 and the pin at x 3, so the same ball can be sent at each in turn
    // without touching the other.
    tile.GetTransform().SetPosition({-3.f, BallCourse::kBallY, kZoneZ});
    tile.AddComponent<engine::BoxCollider>();
    auto& tileBody = tile.AddComponent<engine::Rigidbody>();
    // Kinematic holds the tile in the air; the cleared flag is what the test later takes as the
    // sign of its fall.
    tileBody.isKinematic = true;
    tile.AddComponent<HexagoneFall>();

    auto& pin = engine::SceneObject::Create("Pin");
    pin.GetTransform().SetPosition({3.f, BallCourse::kBallY, kZoneZ});
    pin.AddComponent<engine::BoxCollider>().size = {0.5f, 0.5f, 0.5f};
    auto& pinBody = pin.AddComponent<engine::Rigidbody>();
    // Without gravity the pin stays at the ball's height until it is hit.
    pinBody.useGravity = false;
    auto& bowling = pin.AddComponent<ExplodeBowling>();
    bowling.rb = &pinBody;
    bowling.forceBoom = 0.1f;

    course.body->useGravity = false;
    course.ballObject->GetTransform().SetPosition({-3.f, BallCourse::kBallY, 0.f});
    course.h.Step();
    Roll(course);
    course.h.Step(30);
    EXPECT_FALSE(tileBody.isKinematic) << "the touched tile falls";

    course.ballObject->GetTransform().SetPosition({3.f, BallCourse::kBallY, 0.f});
    // The body is already released, so Roll is not needed again, but the hit on the tile has
    // changed the velocity and it is set afresh.
    course.body->SetVelocity({0.f, 0.f, 6.f});
    // Half a second carries the ball 3 units at this speed, enough to reach the pin's front face
    // at z 2.75.
    course.h.Step(30);
    // A plain hit of a 6 m/s ball on a pin of the same mass gives it at most 12 m/s; the
    // pin's own push, (distance about 0.6) x 6 / 0.1, is several times that.
    EXPECT_GT(pinBody.Velocity().z, 20.f) << Str(pinBody.Velocity());
}

TEST(LevelPieces, RotatorsTurnAboutTheirUpAxisAndFollowersKeepTheirOffset) {
    engine::testing::Harness h;
    auto& rotator = engine::SceneObject::Create("Rotator").AddComponent<Rotator>();
    rotator.anglePerSecond = 90.f;

    auto& target = engine::SceneObject::Create("Target");
    target.GetTransform().SetPosition({10.f, 0.f, 0.f});
    auto& kept = engine::SceneObject::Create("Kept").AddComponent<Follower>();
    kept.target = &target.GetTransform();
    auto& offset = engine::SceneObject::Create("Offset").AddComponent<Follower>();
    offset.target = &target.GetTransform();
    offset.useDefaultOffset = false;
    offset.offset = {0.f, 1.f, 0.f};
    // This step runs while the target is still at x 10, so the first follower, itself at 0, takes
    // an offset of -10. With the target at 20 it then has to stand at 10, while the second adds
    // its own {0, 1, 0} and ends at {20, 1, 0}.
    h.Step();
    target.GetTransform().SetPosition({20.f, 0.f, 0.f});
    // Read after the first step, so exactly 60 steps lie between the two directions.
    engine::Vector3 before = rotator.GetTransform().Forward();
    h.Step(60);

    // A second at 90 degrees a second: a quarter turn from +z toward +x.
    engine::Vector3 after = rotator.GetTransform().Forward();
    EXPECT_NEAR(engine::math::SignedAngle(before, after, engine::math::Up()), 90.f, 1e-2f) << Str(after);
    EXPECT_LT(glm::distance(kept.GetTransform().Position(), engine::Vector3(10.f, 0.f, 0.f)), 1e-3f);
    EXPECT_LT(glm::distance(offset.GetTransform().Position(), engine::Vector3(20.f, 1.f, 0.f)), 1e-3f);
}

TEST(LevelPieces, TheRenderQueueGoesToTheSharedMaterialAndTheDottedLineSpacesItsPoints) {
    engine::testing::Harness h;
    auto material = std::make_unique<engine::Material>();
    auto& glass = engine::SceneObject::Create("Glass");
    // The material is in place before SetRenderQueue is added, because the result is checked at
    // once, with no step between.
    glass.AddComponent<engine::LineRenderer>().SetSharedMaterial(material.get());
    glass.AddComponent<SetRenderQueue>();
    EXPECT_EQ(material->renderQueue, 3000);

    struct Case {
        float pointDistance;
        int points;
        engine::Vector3 fifth;
    };
    // The count is the length of 10 divided by the distance, rounded down, and the points are then
    // spread over the whole length. For 0.3 that is 33 points spaced 10 / 33 apart, so the fifth,
    // at index 4, lies at about 1.21 and not at 1.2. A distance of 0 gives no points.
    const Case cases[] = {{0.5f, 20, {0, 0, 2}}, {0.3f, 33, {0, 0, 4.f / 33.f * 10.f}}, {0.f, 0, {0, 0, 0}}};
    for (const Case& c : cases) {
        auto& object = engine::SceneObject::Create("AimLine");
        auto& renderer = object.AddComponent<engine::LineRenderer>();
        auto& line = object.AddComponent<AimIndicatorLine>();
        line.pointDistance = c.pointDistance;
        line.Initialize(10.f);
        EXPECT_EQ(line.PointCount, c.points);
        // The end at z 3 only gives the direction; the spacing follows from the length passed to
        // Initialize.
        line.AimUpdate({0, 0, 0}, {0, 0, 3}, 0.5f);
        if (c.points > 4) {
            EXPECT_LT(glm::distance(renderer.positions[4], c.fifth), 1e-4f) << Str(renderer.positions[4]);
        }
    }
}

}  // namespace
