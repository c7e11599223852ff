/*
 * Exercises the physics world through real scenes: rolling and falling bodies, triggers, layers,
 * raycasts and colliders that change while at rest. Most tests build a Course with a floor, a ball
 * and a log of contact callbacks, then step the harness and check positions, velocities and logged
 * entries. Changes made between steps are expected to reach the world by itself, so scenes are
 * stepped before the first query. Later tests concentrate on colliders the world has stopped
 * looking at, which must still pick up each kind of change.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

// Writes every contact callback it gets as "<kind> <other object>".
struct Recorder : Behaviour {
    std::vector<std::string> log;
    // Copies, so contacts and velocities can be examined after the callback has returned.
    std::vector<Collision> collisions;
    // Lets a test act from inside the callback; left empty, the recorder just logs.
    std::function<void(Collider&)> onTriggerEnter;
    void OnTriggerEnter(Collider& o) override {
        // Logged before the hook runs, because the hook may destroy objects, and the entry should
        // be there regardless.
        log.push_back("TriggerEnter " + o.GetSceneObject().Name());
        if (onTriggerEnter) onTriggerEnter(o);
    }
    void OnTriggerStay(Collider& o) override { log.push_back("TriggerStay " + o.GetSceneObject().Name()); }
    void OnTriggerExit(Collider& o) override { log.push_back("TriggerExit " + o.GetSceneObject().Name()); }
    void OnCollisionEnter(Collision& c) override {
        log.push_back("CollisionEnter " + c.gameObject->Name());
        collisions.push_back(c);
    }
    void OnCollisionStay(Collision& c) override { log.push_back("CollisionStay " + c.gameObject->Name()); }
    void OnCollisionExit(Collision& c) override { log.push_back("CollisionExit " + c.gameObject->Name()); }
    // Counts whole entries, so the name of the other object must match exactly.
    int Count(const std::string& entry) const { return static_cast<int>(std::count(log.begin(), log.end(), entry)); }
};

// A 40 m square floor whose top is y = 0, and a 1 m ball resting on it at the origin.
struct Course {
    // Members are built in the order they are declared: the harness first, then the setup hook
    // through ready, then the objects and their components. Moving ready below floorBox would run
    // the hook after a collider already exists.
    engine::testing::Harness h;
    bool ready;  // `before` runs here, ahead of the first collider (settings load then)
    SceneObject& floor = SceneObject::Create("Floor");
    SceneObject& ball = SceneObject::Create("Ball");
    BoxCollider& floorBox = floor.AddComponent<BoxCollider>();
    SphereCollider& sphere = ball.AddComponent<SphereCollider>();
    Rigidbody& body = ball.AddComponent<Rigidbody>();
    Recorder& ballLog = ball.AddComponent<Recorder>();

    // The comma expression runs the hook if there is one and then yields true; a
    // default-constructed function is empty and is skipped.
    explicit Course(const std::function<void()>& before = {}) : ready((before ? before() : void(), true)) {
        // The box is 1 m high and centred on its object, so a centre at -0.5 puts its top at y =
        // 0.
        floor.GetTransform().SetPosition({0, -0.5f, 0});
        floorBox.size = {40, 1, 40};
        ball.GetTransform().SetPosition({0, 0.5f, 0});
        // Damps the spin, which also slows a rolling ball until it stops.
        body.angularDrag = 2.f;
    }
    // A trigger box across the ball's path along +x.
    Recorder& Gate(const std::string& name, float x) {
        auto& gate = SceneObject::Create(name);
        // Centred at height 1 and 2 m high, the gate covers y 0 to 2, half a metre either side of
        // x, and 2 m either side of the path.
        gate.GetTransform().SetPosition({x, 1, 0});
        auto& box = gate.AddComponent<BoxCollider>();
        box.isTrigger = true;
        box.size = {1, 2, 4};
        // Returns the gate's own recorder, so a test can compare what both sides of the contact
        // were told.
        return gate.AddComponent<Recorder>();
    }
};

TEST(Physics, LaunchedBallRollsSlowsAndComesToRest) {
    Course c;
    // Lets the ball settle on the floor before it is pushed.
    c.h.Step(5);
    c.body.AddForce({4, 0, 0}, ForceMode::Impulse);
    c.h.Advance(1.0);
    // Between the two bounds the ball is still moving but has already lost some of its launch
    // speed.
    float early = glm::length(c.body.Velocity());
    EXPECT_GT(early, 0.5f);
    EXPECT_LT(early, 4.f);
    EXPECT_GT(glm::length(c.body.AngularVelocity()), 0.5f) << "it should roll, not slide";
    c.h.Advance(20.0);
    EXPECT_LT(glm::length(c.body.Velocity()), 0.02f);
    Vector3 p = c.ball.GetTransform().Position();
    EXPECT_GT(p.x, 2.f);
    EXPECT_NEAR(p.y, 0.5f, 0.02f);
    EXPECT_NEAR(p.z, 0.f, 0.01f);
    EXPECT_EQ(c.ballLog.Count("CollisionEnter Floor"), 1);
    // The contact must last the whole way, including after the ball comes to rest, so one enter
    // and no exit are expected.
    EXPECT_EQ(c.ballLog.Count("CollisionExit Floor"), 0);
}

TEST(Physics, TriggerOnThePathEntersStaysAndExitsOnce) {
    Course c;
    // The gate covers x 1.5 to 2.5; with a radius of 0.5 the ball touches it while its centre is
    // between 1 and 3.
    Recorder& gate = c.Gate("Gate", 2.f);
    c.h.Step(2);
    c.body.AddForce({5, 0, 0}, ForceMode::VelocityChange);
    c.h.Advance(6.0);
    // Past 4 the ball is well clear of the gate, so a missing exit cannot be blamed on a ball that
    // stopped early.
    ASSERT_GT(c.ball.GetTransform().Position().x, 4.f) << "the ball must have crossed the gate";
    // Both sides are held to the same sequence, each naming the other object.
    for (auto* log : {&c.ballLog, &gate}) {
        const std::string other = log == &gate ? "Ball" : "Gate";
        EXPECT_EQ(log->Count("TriggerEnter " + other), 1);
        EXPECT_EQ(log->Count("TriggerExit " + other), 1);
        EXPECT_GT(log->Count("TriggerStay " + other), 3);
        auto enter = std::find(log->log.begin(), log->log.end(), "TriggerEnter " + other);
        auto exit = std::find(log->log.begin(), log->log.end(), "TriggerExit " + other);
        EXPECT_LT(enter, exit);
        // A stay before the enter or after the exit would break the order scripts rely on, so the
        // whole log is walked.
        for (auto it = log->log.begin(); it != log->log.end(); ++it)
            if (*it == "TriggerStay " + other) {
                EXPECT_TRUE(it > enter && it < exit);
            }
    }
}

TEST(Physics, KinematicBallMovedIntoTriggerReportsEnter) {
    struct Case {
        const char* name;
        std::function<void(Course&)> move;
    };
    // A kinematic body can be moved through the body or straight through its transform; the
    // trigger must notice either way.
    const Case cases[] = {
        {"MovePosition", [](Course& c) { c.body.MovePosition({3, 0.5f, 0}); }},
        {"transform", [](Course& c) { c.ball.GetTransform().SetPosition({3, 0.5f, 0}); }},
    };
    for (auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        Course c;
        c.body.isKinematic = true;
        Recorder& gate = c.Gate("Gate", 3.f);
        // The gate starts at x = 2.5 and the ball reaches only to 0.5, so nothing may have been
        // reported yet.
        c.h.Step(5);
        EXPECT_EQ(gate.Count("TriggerEnter Ball"), 0);
        tc.move(c);
        c.h.Step(5);
        EXPECT_EQ(gate.Count("TriggerEnter Ball"), 1);
        EXPECT_EQ(c.ballLog.Count("TriggerEnter Gate"), 1);
        EXPECT_EQ(c.ballLog.Count("CollisionEnter Floor"), 0) << "kinematic against static is no collision";
        // The body must end where it was put, with no push from the trigger or the floor.
        EXPECT_NEAR(c.ball.GetTransform().Position().x, 3.f, 1e-5f);
    }
}

TEST(Physics, LayerPairSwitchedOffLetsTheBallThrough) {
    struct Case {
        const char* name;
        std::function<void()> setup;
        // True when the ball should drop through the floor, false when it should land on it.
        bool fallsThrough;
    };
    // The pair counts in either order: switching off (9, 8) and switching on (8, 9) must cancel
    // out. The last case takes the setting from an asset instead of code.
    const Case cases[] = {
        {"matrix default", [] {}, false},
        {"switched off in code", [] { Physics::IgnoreLayerCollision(8, 9); }, true},
        {"switched off then on", [] { Physics::IgnoreLayerCollision(9, 8); Physics::IgnoreLayerCollision(8, 9, false); }, false},
        {"settings asset", [] {
             // Has to be registered before the first collider appears, which is why setups are
             // handed to Course as its hook.
             auto m = std::make_unique<LayerCollisionMatrix>();
             m->ignoredPairs = {{9, 8}};
             m->layerNames.resize(10);
             m->layerNames[8] = "Ball";
             Resources::Add("Physics/LayerCollisionMatrix", std::move(m));
         }, true},
    };
    for (auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        Course c(tc.setup);
        // The layers are set after the colliders exist, so the change must still reach them before
        // the ball lands.
        c.ball.SetLayer(8);
        c.floor.SetLayer(9);
        // The centre has 1.5 m to fall before the ball touches the floor. Unhindered, 1.5 s of
        // free fall covers about 11 m, far below the -2 checked further down.
        c.ball.GetTransform().SetPosition({0, 2, 0});
        c.h.Advance(1.5);
        float y = c.ball.GetTransform().Position().y;
        if (tc.fallsThrough) {
            EXPECT_LT(y, -2.f);
            EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 9));
        } else {
            EXPECT_NEAR(y, 0.5f, 0.05f);
        }
    }
}

TEST(Physics, LayerNamesComeFromTheSettingsAsset) {
    engine::testing::Harness h;
    auto m = std::make_unique<LayerCollisionMatrix>();
    // Nine entries so that index 8 exists; the others stay unnamed, yet "Default" must still
    // resolve to layer 0.
    m->layerNames.resize(9);
    m->layerNames[8] = "Ball";
    Resources::Add("Physics/LayerCollisionMatrix", std::move(m));
    EXPECT_EQ(LayerMask::NameToLayer("Ball"), 8);
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
    // A name that matches no layer adds no bit, so the result is 256 + 4 = 260.
    EXPECT_EQ(LayerMask::GetMask({"Ball", "Ignore Raycast", "Nope"}), (1 << 8) | (1 << 2));
}

TEST(Physics, DownwardRayHitsTheFloorAndSkipsTriggersWhenAsked) {
    struct Case {
        const char* name;
        QueryTriggerInteraction triggers;
        // Layer given to the floor, so a case can hide it from the default ray mask.
        int floorLayer;
        bool hits;
        float hitY;
        const char* hitName;
    };
    const Case cases[] = {
        {"ignore triggers", QueryTriggerInteraction::Ignore, 0, true, 0.f, "Floor"},
        {"hit triggers", QueryTriggerInteraction::Collide, 0, true, 2.f, "Gate"},
        {"floor on the ignore-raycast layer", QueryTriggerInteraction::Ignore, Physics::IgnoreRaycastLayer, false, 0, ""},
    };
    for (auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        Course c;
        // Moves the ball off the vertical line at the origin, so the ray can meet nothing but the
        // gate and the floor.
        c.ball.GetTransform().SetPosition({10, 0.5f, 10});
        c.Gate("Gate", 0.f);  // spans y 0..2 above the ray's floor point
        c.floor.SetLayer(tc.floorLayer);
        // Gives the world a chance to take in the new position and layer before the query.
        c.h.Step(2);
        RaycastHit hit;
        // From y = 5 the ray meets the gate's top after 3 m or the floor after 5 m, depending on
        // whether triggers count.
        bool got = Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, std::numeric_limits<float>::infinity(),
                                    Physics::DefaultRaycastLayers, tc.triggers);
        ASSERT_EQ(got, tc.hits);
        // After a miss there is no hit to examine, so the remaining checks are skipped.
        if (!got) continue;
        EXPECT_NEAR(hit.point.y, tc.hitY, 1e-3f);
        EXPECT_NEAR(hit.point.x, 0.f, 1e-4f);
        EXPECT_NEAR(hit.distance, 5.f - tc.hitY, 1e-3f);
        EXPECT_NEAR(hit.normal.y, 1.f, 1e-4f);
        ASSERT_TRUE(hit.collider);
        EXPECT_EQ(hit.collider->GetSceneObject().Name(), tc.hitName);
        // Neither the floor nor the gate has a body, so the hit must not name one.
        EXPECT_FALSE(hit.rigidbody);
    }
}

TEST(Physics, RayHitsTheBallAndNamesItsBody) {
    Course c;
    c.h.Step(2);
    RaycastHit hit;
    // The ball's near side is at x = -0.5, which is 4.5 m from the start of the ray.
    ASSERT_TRUE(Physics::Raycast({-5, 0.5f, 0}, {1, 0, 0}, hit));
    EXPECT_NEAR(hit.point.x, -0.5f, 1e-3f);
    EXPECT_EQ(hit.rigidbody.Get(), &c.body);
    EXPECT_EQ(hit.collider.Get(), &c.sphere);
    // A limit of 4 m ends the ray half a metre short of the ball.
    EXPECT_FALSE(Physics::Raycast({-5, 0.5f, 0}, {1, 0, 0}, 4.f));
    // A direction of zero length cannot be normalised, and has to count as a miss.
    EXPECT_FALSE(Physics::Raycast({-5, 0.5f, 0}, {0, 0, 0}));
}

TEST(Physics, BallDroppedOnTheFloorReportsOneCollisionOnBothSides) {
    Course c;
    // A second recorder on the floor shows the same contact from the other side.
    Recorder& floorLog = c.floor.AddComponent<Recorder>();
    c.ball.GetTransform().SetPosition({0, 1.5f, 0});  // lands at about 4.4 m/s
    c.h.Advance(2.0);
    ASSERT_EQ(c.ballLog.Count("CollisionEnter Floor"), 1);
    EXPECT_EQ(floorLog.Count("CollisionEnter Ball"), 1);
    EXPECT_GT(c.ballLog.Count("CollisionStay Floor"), 10);
    const Collision& hit = c.ballLog.collisions.front();
    // The reported body belongs to the other object: the floor has none, while the floor's own
    // record names the ball's body.
    EXPECT_FALSE(hit.rigidbody);
    ASSERT_FALSE(hit.contacts.empty());
    EXPECT_NEAR(hit.contacts[0].normal.y, 1.f, 1e-3f) << "normals point toward the receiver";
    EXPECT_NEAR(hit.contacts[0].point.y, 0.f, 0.05f);
    // About 4.4 m/s downward at impact; -3 leaves room for the solver and the step size.
    EXPECT_LT(hit.relativeVelocity.y, -3.f) << "it was falling when it hit";
    // The same contact seen from the floor has its normal turned around, pointing down.
    EXPECT_NEAR(floorLog.collisions.front().contacts[0].normal.y, -1.f, 1e-3f);
    EXPECT_EQ(floorLog.collisions.front().rigidbody.Get(), &c.body);
}

// Callbacks that tear the scene down under the world's feet.
TEST(Physics, CallbacksMayDestroyOrSwitchOffWhatTheyTouch) {
    struct Case {
        const char* name;
        // Runs inside the gate's enter callback, while the physics world is still reporting
        // contacts.
        std::function<void(Course&, SceneObject& gate, Collider& other)> act;
        // Expected counts after the callback: stays logged by the gate, and exits logged by the
        // ball if it survives.
        int gateStays;
        int ballExits;
    };
    // A destroyed ball has no one left to tell about an exit. Switching off the gate or its
    // collider leaves the ball alive, so it must hear that the contact ended.
    const Case cases[] = {
        {"destroy the ball now", [](Course&, SceneObject&, Collider& o) { DestroyImmediate(o.GetSceneObject()); }, 0, 0},
        {"destroy the ball at frame end", [](Course&, SceneObject&, Collider& o) { Destroy(o.GetSceneObject()); }, 0, 0},
        {"switch the gate off", [](Course&, SceneObject& g, Collider&) { g.SetActive(false); }, 0, 1},
        {"disable the gate's collider", [](Course&, SceneObject& g, Collider&) { g.GetComponent<Collider>()->SetEnabled(false); }, 0, 1},
    };
    for (auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        Course c;
        Recorder& gate = c.Gate("Gate", 2.f);
        SceneObject& gateObject = gate.GetSceneObject();
        gate.onTriggerEnter = [&](Collider& o) { tc.act(c, gateObject, o); };
        c.h.Step(2);
        c.body.AddForce({5, 0, 0}, ForceMode::VelocityChange);
        // The Ref turns empty when the recorder is destroyed, whereas the plain reference in
        // Course would be left dangling.
        Ref<Recorder> ballLog(&c.ballLog);
        c.h.Advance(3.0);
        EXPECT_EQ(gate.Count("TriggerEnter Ball"), 1);
        EXPECT_EQ(gate.Count("TriggerStay Ball"), tc.gateStays);
        if (ballLog) {
            EXPECT_EQ(ballLog->Count("TriggerExit Gate"), tc.ballExits);
        } else {
            // A ball that is gone cannot be asked, so such a case must expect no exits.
            EXPECT_EQ(tc.ballExits, 0);
        }
    }
}

TEST(Physics, ChildColliderReportsToItsObjectAndTheBodysObject) {
    engine::testing::Harness h;
    auto& floor = SceneObject::Create("Floor");
    floor.GetTransform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<BoxCollider>().size = {40, 1, 40};
    auto& gate = SceneObject::Create("Gate");
    gate.GetTransform().SetPosition({3, 1, 0});
    auto& gateBox = gate.AddComponent<BoxCollider>();
    gateBox.isTrigger = true;
    gateBox.size = {1, 2, 4};
    auto& cart = SceneObject::Create("Cart");
    cart.GetTransform().SetPosition({0, 0.5f, 0});
    // The body sits on the cart and the only moving collider on its child, so the two roles are on
    // different objects.
    auto& body = cart.AddComponent<Rigidbody>();
    auto& cartLog = cart.AddComponent<Recorder>();
    auto& wheel = SceneObject::Create("Wheel", &cart);
    // No offset from the cart, so the wheel's centre rests at y = 0.5 and its sphere touches the
    // floor.
    wheel.GetTransform().SetLocalPosition({0, 0, 0});
    wheel.AddComponent<SphereCollider>();
    auto& wheelLog = wheel.AddComponent<Recorder>();
    h.Step(2);
    body.AddForce({5, 0, 0}, ForceMode::VelocityChange);
    h.Advance(3.0);
    EXPECT_GT(cart.GetTransform().Position().x, 4.f) << "the child collider carries the body";
    EXPECT_NEAR(wheel.GetTransform().Position().y, 0.5f, 0.05f);
    // Both the object with the collider and the object with the body get the callbacks, once each
    // rather than twice.
    for (auto* log : {&cartLog, &wheelLog}) {
        EXPECT_EQ(log->Count("TriggerEnter Gate"), 1);
        EXPECT_EQ(log->Count("TriggerExit Gate"), 1);
        EXPECT_EQ(log->Count("CollisionEnter Floor"), 1);
    }
}

TEST(Physics, FastBallDoesNotPassThroughAThinWall) {
    Course c;
    auto& wall = SceneObject::Create("Wall");
    wall.GetTransform().SetPosition({5, 1, 0});
    // The wall spans x 4.95 to 5.05, far thinner than the distance covered in one step.
    wall.AddComponent<BoxCollider>().size = {0.1f, 2, 4};
    c.h.Step(2);
    // Checked only at the ends of steps, a ball at x = 4 reaches 4.5 and at x = 6 starts from 5.5,
    // so it would never overlap the wall. The test therefore needs the path between steps to be
    // swept.
    c.body.AddForce({100, 0, 0}, ForceMode::VelocityChange);  // 2 m per step
    c.h.Advance(0.5);
    EXPECT_LT(c.ball.GetTransform().Position().x, 5.f);
    EXPECT_EQ(c.ballLog.Count("CollisionEnter Wall"), 1);
}

TEST(Physics, BallGrowingFromZeroScaleLandsOnTheFloor) {
    Course c;
    // A sphere without volume must not produce invalid numbers in the simulation.
    c.ball.GetTransform().SetLocalScale({0, 0, 0});
    c.ball.GetTransform().SetPosition({0, 0.5f, 0});
    // Without gravity the ball stays where it is until it has a size again.
    c.body.useGravity = false;
    c.h.Step(10);
    EXPECT_TRUE(std::isfinite(c.ball.GetTransform().Position().y));
    // Growing back must rebuild the shape, or the ball would fall through the floor once gravity
    // returns.
    c.ball.GetTransform().SetLocalScale({1, 1, 1});
    c.body.useGravity = true;
    c.h.Advance(1.0);
    EXPECT_NEAR(c.ball.GetTransform().Position().y, 0.5f, 0.05f);
}

TEST(Physics, KinematicToggleAndConstraintsTakeEffectAtOnce) {
    Course c;
    c.body.isKinematic = true;
    // Hangs in the air with nothing beneath it, so any pull of gravity would show in its height.
    c.ball.GetTransform().SetPosition({0, 3, 0});
    c.h.Advance(0.5);
    EXPECT_NEAR(c.ball.GetTransform().Position().y, 3.f, 1e-5f) << "kinematic bodies ignore gravity";
    c.body.isKinematic = false;
    // Gravity is still on, so from here the frozen axis alone holds the ball up.
    c.body.constraints = FreezePositionY;
    c.body.AddForce({0, 0, 2}, ForceMode::VelocityChange);
    // Read before any step has run: a velocity change has to be visible at once.
    EXPECT_NEAR(c.body.Velocity().z, 2.f, 1e-5f);
    c.h.Advance(0.5);
    EXPECT_NEAR(c.ball.GetTransform().Position().y, 3.f, 1e-4f);
    // 2 m/s for half a second is about 1 m, so half of that is a generous lower bound.
    EXPECT_GT(c.ball.GetTransform().Position().z, 0.5f);
    c.body.maxAngularVelocity = 14.f;
    c.body.SetAngularVelocity({100, 0, 0});
    // The spin is cut to the limit as it is set, from 100 down to 14, without waiting for a step.
    EXPECT_NEAR(glm::length(c.body.AngularVelocity()), 14.f, 1e-3f);
}

TEST(Physics, ForceModesChangeVelocityAsTheirUnitsSay) {
    struct Case {
        ForceMode mode;
        float expected;  // velocity after one 0.02 s step for 10 units on a 2 kg body
    };
    // The expected speeds are 0.1, 0.2, 5 and 10: time counts for the first two modes, mass for
    // Force and Impulse.
    const Case cases[] = {
        {ForceMode::Force, 10 * 0.02f / 2}, {ForceMode::Acceleration, 10 * 0.02f},
        {ForceMode::Impulse, 10 / 2.f}, {ForceMode::VelocityChange, 10},
    };
    for (auto& tc : cases) {
        SCOPED_TRACE(static_cast<int>(tc.mode));
        engine::testing::Harness h;
        auto& o = SceneObject::Create("Body");
        o.AddComponent<SphereCollider>();
        auto& rb = o.AddComponent<Rigidbody>();
        rb.mass = 2;
        // Gravity and spin damping are off, so the push is what decides the speed.
        rb.useGravity = false;
        rb.angularDrag = 0;
        h.Step(3);
        rb.AddForce({10, 0, 0}, tc.mode);
        // Steps the world directly, so the force acts for exactly one step of 0.02 s.
        Physics::Step(0.02f);
        EXPECT_NEAR(rb.Velocity().x, tc.expected, 1e-4f);
    }
}

}  // namespace

namespace {

// The world looks again only at colliders that reported a change since the last step;
// every kind of change must still reach it, also one made frames after the collider came
// to rest and one spread over several frames. Each change below runs in a frame of its own.
TEST(Physics, AnIdleColliderStillSeesEveryChangeMadeToIt) {
    // The box sits on step, which is a child of holder, itself a child of top, so changes can come
    // from any level above it.
    struct Scene {
        SceneObject& top;
        SceneObject& holder;
        SceneObject& step;
        BoxCollider& box;
    };
    using Change = std::function<void(Scene&)>;
    struct Case {
        const char* name;
        // One entry for each frame; the world runs a frame after each change before the next is
        // made.
        std::vector<Change> frames;
        float hitY;  // where a ray down at x = 3 meets the step afterwards, or NaN for a miss
    };
    // Keeps the child's local pose, so the child shifts along with its new parent. The parent is
    // returned so that a case can move it in a later frame.
    auto newParentAt = [](SceneObject& child, float y) {
        auto& other = SceneObject::Create("Other");
        other.GetTransform().SetPosition({0, y, 0});
        child.GetTransform().SetParent(&other.GetTransform(), false);
        return &other;
    };
    // A height no ray can hit stands for a miss; NaN does not equal itself, so it is tested with
    // isnan.
    const float kMiss = std::numeric_limits<float>::quiet_NaN();
    // Set in the first frame of one case and used in its second, so it has to outlive both
    // lambdas.
    SceneObject* other = nullptr;
    // Untouched, the box has its centre at y = 0.5 and height 1, so its top is at 1. Height 4
    // moves the top to 0.5 + 2 = 2.5. A parent raised by 2 gives 3, and a new parent at 4 gives 5.
    // A parent scale of 3 takes the centre to 1.5 and half the height to 1.5, again 3.
    const std::vector<Case> cases = {
        {"nothing", {[](Scene&) {}}, 1.f},
        {"its size", {[](Scene& s) { s.box.size = {2, 4, 2}; }}, 2.5f},
        {"its size, then again", {[](Scene& s) { s.box.size = {2, 4, 2}; }, [](Scene& s) { s.box.size = {2, 2, 2}; }}, 1.5f},
        {"its centre", {[](Scene& s) { s.box.center = {0, 1, 0}; }}, 2.f},
        {"its own pose", {[](Scene& s) { s.step.GetTransform().SetLocalPosition({3, 1, 0}); }}, 1.5f},
        {"its parent's pose", {[](Scene& s) { s.holder.GetTransform().SetPosition({0, 2, 0}); }}, 3.f},
        {"its grandparent's pose", {[](Scene& s) { s.top.GetTransform().SetPosition({0, 2, 0}); }}, 3.f},
        {"its parent's scale", {[](Scene& s) { s.holder.GetTransform().SetLocalScale({1, 3, 1}); }}, 3.f},
        {"a new parent", {[&](Scene& s) { newParentAt(s.step, 4); }}, 5.f},
        {"its parent under a new parent", {[&](Scene& s) { newParentAt(s.holder, 4); }}, 5.f},
        {"a new grandparent, moved a frame later",
         {[&](Scene& s) { other = newParentAt(s.holder, 0); },
          [&](Scene&) { other->GetTransform().SetPosition({0, 4, 0}); }},
         5.f},
        {"a trigger now", {[](Scene& s) { s.box.isTrigger = true; }}, kMiss},
        {"a trigger, then solid again", {[](Scene& s) { s.box.isTrigger = true; }, [](Scene& s) { s.box.isTrigger = false; }}, 1.f},
        {"another layer", {[](Scene& s) { s.step.SetLayer(Physics::IgnoreRaycastLayer); }}, kMiss},
        {"another layer, then back",
         {[](Scene& s) { s.step.SetLayer(Physics::IgnoreRaycastLayer); }, [](Scene& s) { s.step.SetLayer(0); }},
         1.f},
        {"moved while switched off, then on again",
         {[](Scene& s) { s.box.SetEnabled(false); }, [](Scene& s) { s.step.GetTransform().SetLocalPosition({3, 2, 0}); },
          [](Scene& s) { s.box.SetEnabled(true); }},
         2.5f},
        {"moved while switched off, and left off",
         {[](Scene& s) { s.box.SetEnabled(false); }, [](Scene& s) { s.step.GetTransform().SetLocalPosition({3, 2, 0}); }},
         kMiss},
        {"resized while its object was inactive, then active again",
         {[](Scene& s) { s.step.SetActive(false); }, [](Scene& s) { s.box.size = {2, 4, 2}; },
          [](Scene& s) { s.step.SetActive(true); }},
         2.5f},
        {"carried by a kinematic body added above it, which then moves",
         {[](Scene& s) { s.holder.AddComponent<Rigidbody>().isKinematic = true; },
          [](Scene& s) { s.holder.GetComponent<Rigidbody>()->MovePosition({0, 2, 0}); }},
         3.f},
        {"left behind when the body above it goes",
         {[](Scene& s) { s.holder.AddComponent<Rigidbody>().isKinematic = true; },
          [](Scene& s) { DestroyImmediate(*s.holder.GetComponent<Rigidbody>()); },
          [](Scene& s) { s.holder.GetTransform().SetPosition({0, 2, 0}); }},
         3.f},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        engine::testing::Harness h;
        auto& top = SceneObject::Create("Top");
        auto& holder = SceneObject::Create("Holder");
        holder.GetTransform().SetParent(&top.GetTransform(), false);
        auto& step = SceneObject::Create("Step");
        step.GetTransform().SetParent(&holder.GetTransform(), false);
        step.GetTransform().SetLocalPosition({3, 0.5f, 0});
        auto& box = step.AddComponent<BoxCollider>();
        box.size = {2, 1, 2};
        // Lets the collider come to rest, so that the world has no reason left to look at it.
        h.Step(3);
        Scene scene{top, holder, step, box};
        for (const Change& change : tc.frames) {
            change(scene);
            h.Step(1);
        }
        // One more frame, so that a change made in the last one has reached the world before the
        // query.
        h.Step(1);
        RaycastHit hit;
        // Triggers are ignored, which is what turns a solid box made into a trigger into a miss.
        const bool got = Physics::Raycast({3, 10, 0}, {0, -1, 0}, hit, 100.f, Physics::DefaultRaycastLayers,
                                          QueryTriggerInteraction::Ignore);
        if (std::isnan(tc.hitY)) {
            EXPECT_FALSE(got);
            continue;
        }
        ASSERT_TRUE(got);
        EXPECT_NEAR(hit.point.y, tc.hitY, 1e-3f);
    }
}

// A resting trigger brought to the ball frames after both came to rest, through a parent
// the trigger never had before, still reports the ball; switched off, it says goodbye.
TEST(Physics, ARestingTriggerMovedOntoTheBallLaterReportsIt) {
    Course c;
    // Ten metres from the ball, far out of reach while everything settles.
    Recorder& gate = c.Gate("Gate", 10.f);
    c.h.Step(5);
    auto& rail = SceneObject::Create("Rail");
    c.h.Step(2);
    // Keeps the world pose, so the change of parent by itself must not bring the gate near the
    // ball.
    gate.GetSceneObject().GetTransform().SetParent(&rail.GetTransform(), true);
    c.h.Step(2);
    EXPECT_EQ(gate.Count("TriggerEnter Ball"), 0);
    // Carries the gate from x = 10 to 0, around the resting ball, without touching the gate's own
    // transform.
    rail.GetTransform().SetPosition({-10, 0, 0});
    c.h.Step(2);
    EXPECT_EQ(gate.Count("TriggerEnter Ball"), 1);
    EXPECT_EQ(c.ballLog.Count("TriggerEnter Gate"), 1);
    // Neither object moves here; disabling the collider alone has to end the contact.
    gate.GetSceneObject().GetComponent<BoxCollider>()->SetEnabled(false);
    c.h.Step(2);
    EXPECT_EQ(gate.Count("TriggerExit Ball"), 1);
}

}  // namespace

namespace {

// A mesh collider's shape follows its mesh, which can be edited without the collider
// knowing; a resting one must still take up the edit, and triangles given to it directly.
TEST(Physics, ARestingMeshColliderFollowsEditsOfItsMesh) {
    // A square of four corners at the given height, from x 2 to 4 and z -1 to 1, wide enough for
    // the ray at x = 3.
    auto flatAt = [](float y) {
        return std::vector<Vector3>{{2, y, -1}, {4, y, -1}, {4, y, 1}, {2, y, 1}};
    };
    auto hitY = [] {
        RaycastHit hit;
        // Returns -1 for a miss, a height that none of the checks expects.
        return Physics::Raycast({3, 10, 0}, {0, -1, 0}, hit) ? hit.point.y : -1.f;
    };
    engine::testing::Harness h;
    auto mesh = std::make_unique<Mesh>();
    mesh->vertices = flatAt(1);
    // Two triangles that share the diagonal from corner 0 to corner 2.
    mesh->indices = {0, 1, 2, 0, 2, 3};
    auto& ground = SceneObject::Create("Ground");
    auto& collider = ground.AddComponent<MeshCollider>();
    collider.sharedMesh = mesh.get();
    h.Step(3);
    EXPECT_NEAR(hitY(), 1.f, 1e-3f);

    mesh->vertices = flatAt(3);
    // The edit is announced on the mesh alone; the collider is not told, and has to find out by
    // itself during the next frames.
    mesh->MarkChanged();
    h.Step(2);
    EXPECT_NEAR(hitY(), 3.f, 1e-3f) << "an edit of the shared mesh";

    // The shared mesh is still assigned and still at height 3, so a hit at 2 proves which of the
    // two is used.
    collider.SetTriangles(flatAt(2), {0, 1, 2, 0, 2, 3});
    h.Step(2);
    EXPECT_NEAR(hitY(), 2.f, 1e-3f) << "triangles of its own come before the shared mesh";
}

}  // namespace
