/*
 * Runs particle systems through emission, ageing, stopping and restarting, then checks how many
 * particles live, how they move and which colours they show. Time moves in two ways: the harness
 * advances the whole engine, while Simulate is called on a single system. A system starts playing
 * as soon as its component is added, so the tests that count hand-emitted particles call Stop
 * before Emit. Tests that compare runs build a harness inside each run and copy the velocities out
 * before that harness is destroyed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/testing/Harness.h"

namespace engine {
namespace {

struct Particles : ::testing::Test {
    // Turns automatic seeding off and fixes the seed, so that the random parts of a test come out
    // the same on each run. The component belongs to the scene object; the caller only borrows the
    // reference.
    ParticleSystem& Make(const std::string& name, SceneObject* parent = nullptr) {
        auto& o = SceneObject::Create(name, parent);
        auto& ps = o.AddComponent<ParticleSystem>();
        ps.useAutoRandomSeed = false;
        ps.randomSeed = 7;
        return ps;
    }
    testing::Harness h;
};

TEST_F(Particles, RateAndBurstsEmitOverACycle) {
    ParticleSystem& ps = Make("fx");
    ps.rateOverTime = 10;
    ps.startLifetime = 100;
    ps.duration = 2;
    ps.loop = false;
    ps.bursts = {{0.5f, 20}, {1.5f, 5}};
    // One second at 10 per second gives 10 particles, and the burst at 0.5 s adds 20. The lifetime
    // of 100 s keeps deaths out of the count.
    h.Advance(1.0);
    EXPECT_NEAR(ps.ParticleCount(), 10 + 20, 1);
    // The clock is now at 2.5 s, but emission ended with the 2 s cycle: 2 x 10 by rate, plus
    // bursts of 20 and 5, makes 45. The tolerance of 1 allows for a particle that falls on a frame
    // boundary.
    h.Advance(1.5);
    EXPECT_NEAR(ps.ParticleCount(), 20 + 20 + 5, 1);
    EXPECT_FALSE(ps.IsPlaying()) << "a one-shot system stops after its duration";
    // Playing and alive are separate states: emission is over, yet the particles already out still
    // have most of their 100 s left.
    EXPECT_TRUE(ps.IsAlive());
}

TEST_F(Particles, SameSeedSameParticles) {
    auto run = [](uint32_t seed) {
        testing::Harness local;
        auto& ps = SceneObject::Create("fx").AddComponent<ParticleSystem>();
        ps.useAutoRandomSeed = false;
        ps.randomSeed = seed;
        ps.Simulate(0.5f);
        // Velocities are copied by value because the system goes away with the local harness when
        // the lambda returns.
        std::vector<Vector3> v;
        for (const auto& p : ps.Particles()) v.push_back(p.velocity);
        return v;
    };
    auto a = run(3), b = run(3), c = run(4);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

// Automatic seeds: the same engine seed gives the same effects, two systems differ, and
// the game's own random sequence does not move because an effect played.
TEST_F(Particles, AutomaticSeedsFollowTheEngineSeedWithoutDrawingFromIt) {
    struct Run {
        std::vector<Vector3> first, second;
        float nextValue;
    };
    auto run = [](uint64_t seed, bool emit) {
        testing::Harness local;
        Random::InitState(seed);
        Run out;
        if (emit) {
            for (auto* into : {&out.first, &out.second}) {
                auto& ps = SceneObject::Create("fx").AddComponent<ParticleSystem>();
                ps.Simulate(0.5f);
                for (const auto& p : ps.Particles()) into->push_back(p.velocity);
            }
        }
        // Drawn after any effects have played, so a single draw taken by the automatic seeding
        // would shift this value away from the one in the quiet run.
        out.nextValue = Random::Value();
        return out;
    };
    Run a = run(11, true), b = run(11, true), other = run(12, true), quiet = run(11, false);
    ASSERT_FALSE(a.first.empty());
    EXPECT_EQ(a.first, b.first);
    EXPECT_EQ(a.second, b.second);
    // Both systems are set up alike within one run, so only their seeds can make the velocities
    // differ.
    EXPECT_NE(a.first, a.second);
    EXPECT_NE(a.first, other.first);
    EXPECT_EQ(a.nextValue, quiet.nextValue);
}

TEST_F(Particles, StopWithAndWithoutClearingReachesChildren) {
    struct Case {
        bool withChildren;
        ParticleSystemStopBehavior behavior;
        // What must hold straight after Stop. In the last case the parent is cleared alone, so the
        // child keeps both its particles and its emission.
        bool parentCleared, childCleared, childPlaying;
    };
    const Case cases[] = {
        {true, ParticleSystemStopBehavior::StopEmitting, false, false, false},
        {true, ParticleSystemStopBehavior::StopEmittingAndClear, true, true, false},
        {false, ParticleSystemStopBehavior::StopEmittingAndClear, true, false, true},
    };
    for (const Case& c : cases) {
        testing::Harness local;
        ParticleSystem& parent = Make("parent");
        ParticleSystem& child = Make("child", &parent.GetSceneObject());
        // A lifetime of 10 s outlasts the one second each case runs, so a count can reach zero
        // only by clearing, and an unchanged count means that nothing was emitted.
        for (ParticleSystem* p : {&parent, &child}) p->rateOverTime = 50, p->startLifetime = 10;
        local.Advance(0.5);
        ASSERT_GT(parent.ParticleCount(), 0);
        parent.Stop(c.withChildren, c.behavior);
        EXPECT_FALSE(parent.IsPlaying());
        EXPECT_EQ(parent.ParticleCount() == 0, c.parentCleared);
        EXPECT_EQ(child.ParticleCount() == 0, c.childCleared);
        EXPECT_EQ(child.IsPlaying(), c.childPlaying);
        int before = parent.ParticleCount();
        local.Advance(0.5);
        EXPECT_EQ(parent.ParticleCount(), before) << "a stopped system emits no more";
    }
}

TEST_F(Particles, ColourOverLifetimeAndGravityShapeEachParticle) {
    ParticleSystem& ps = Make("fx");
    ps.Stop();  // it played on Awake; this test emits by hand
    ps.startLifetime = 2;
    ps.startSpeed = 0;
    ps.gravityModifier = 1;
    ps.startColor = {1, 1, 1, 1};
    ps.colorOverLifetimeEnabled = true;
    // The first list keys colour and the second alpha, each with its time as a fraction of the
    // lifetime. At age 1 of 2 s the fraction is 0.5, so green and alpha have both fallen from 1 to
    // 0.5.
    ps.colorOverLifetime.SetKeys({{Color(1, 1, 1, 1), 0}, {Color(1, 0, 0, 1), 1}}, {{1, 0}, {0, 1}});
    ps.Emit(1);
    ps.Simulate(1.f);
    ASSERT_EQ(ps.ParticleCount(), 1);
    const auto& p = ps.Particles()[0];
    EXPECT_NEAR(p.color.g, 0.5f, 0.05f);
    EXPECT_NEAR(p.color.a, 0.5f, 0.05f);
    // With no start speed, one second of full gravity is the only source of velocity.
    EXPECT_NEAR(p.velocity.y, -9.81f, 0.01f);
    // This brings the age to 2.1 s, just past the lifetime of 2 s.
    ps.Simulate(1.1f);
    EXPECT_EQ(ps.ParticleCount(), 0) << "particles die at the end of their lifetime";
}

// Several start colours: each particle keeps the one it was given, and colour over lifetime
// still multiplies it (confetti that fades out, each piece in its own colour).
TEST_F(Particles, EachParticleStartsWithOneOfTheStartColours) {
    ParticleSystem& ps = Make("fx");
    ps.Stop();
    ps.startLifetime = 2;
    const std::vector<Color> colours{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    ps.startColors = colours;
    ps.colorOverLifetimeEnabled = true;
    // The colour keys stay white and only alpha falls, so any change of hue would come from the
    // start colour being lost.
    ps.colorOverLifetime.SetKeys({{Color(1, 1, 1, 1), 0}, {Color(1, 1, 1, 1), 1}}, {{1, 0}, {0, 1}});
    ps.Emit(60);
    ps.Simulate(1.f);
    std::vector<int> counts(colours.size(), 0);
    for (const auto& p : ps.Particles()) {
        // The start colour is stored apart from the faded one, so an exact match still works
        // halfway through the lifetime.
        auto found = std::find(colours.begin(), colours.end(), p.start);
        ASSERT_NE(found, colours.end());
        ++counts[static_cast<size_t>(found - colours.begin())];
        EXPECT_NEAR(p.color.a, 0.5f, 0.05f);
        // Alpha is put back to 1 for the comparison, since fading has brought it to about 0.5
        // while the start colours are opaque.
        EXPECT_EQ(Color(p.color.r, p.color.g, p.color.b, 1), p.start) << "the piece keeps its colour as it fades";
    }
    // An even split would be 60 / 3 = 20 each; asking for more than 5 leaves room for an uneven
    // draw.
    for (int n : counts) EXPECT_GT(n, 5) << "every colour is used";
}

TEST_F(Particles, PlayAfterStopStartsANewCycleAndClearEmpties) {
    ParticleSystem& ps = Make("fx");
    ps.startLifetime = 50;
    ps.Simulate(1.f);
    ps.Stop();
    ps.Play();
    EXPECT_TRUE(ps.IsPlaying());
    // Read before any further step, so the new cycle must still be at its very start.
    EXPECT_FLOAT_EQ(ps.CycleTime(), 0);
    ps.Clear();
    EXPECT_EQ(ps.ParticleCount(), 0);
    EXPECT_TRUE(ps.IsPlaying());
}

}  // namespace
}  // namespace engine
