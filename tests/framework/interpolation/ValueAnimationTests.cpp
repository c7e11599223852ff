/*
 * Runs ValueExtension::IncrementTo over ints, floats and vectors and checks the values it reports.
 * A test makes a Harness, starts animations whose callbacks append to local vectors, moves time on
 * with Advance or Step, and then inspects what was collected. The callbacks capture those locals
 * by reference, so they must stay alive while the harness is stepped.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/testing/Harness.h"
#include "framework/interpolation/ValueExtension.h"

namespace {

using Velkor::Tools::ValueExtension;
using Easing = Velkor::Tools::Easings::EasingFunctions;

TEST(IncrementTo, IntsStartAtTheStartTruncateAndEndExactlyOnTheTarget) {
    engine::testing::Harness h;
    // At 0.05 a frame, the one-second runs take about twenty steps. The size check and the 9.5
    // worked out below both depend on this delta.
    h.SetFrameDelta(0.05);
    std::vector<int> up, down;
    int finished = 0;
    ValueExtension::IncrementTo(0, 10, 1.f, [&](int v) { up.push_back(v); }, [&] { ++finished; });
    ValueExtension::IncrementTo(10, 0, 1.f, [&](int v) { down.push_back(v); });
    h.Advance(1.5);

    ASSERT_GE(up.size(), 20u);
    EXPECT_EQ(up.front(), 0);
    EXPECT_EQ(up.back(), 10);
    for (size_t i = 1; i < up.size(); ++i) EXPECT_LE(up[i - 1], up[i]);
    EXPECT_EQ(finished, 1);
    // 9.5 after the first twentieth of a second: toward zero, not rounded.
    ASSERT_GE(down.size(), 3u);
    EXPECT_EQ(down[0], 10);
    EXPECT_EQ(down[1], 9);
    EXPECT_EQ(down[2], 9);
    EXPECT_EQ(down.back(), 0);
}

TEST(IncrementTo, RunsOnRealTimeWithItsEasingAndEndsOnce) {
    engine::testing::Harness h;
    // A time scale of zero freezes scaled time, so values can arrive here only if the animation
    // follows unscaled time.
    engine::Time::SetTimeScale(0.f);
    std::vector<float> seen;
    int finished = 0;
    ValueExtension::IncrementTo(0.f, 2.f, 0.5f, [&](float v) { seen.push_back(v); }, [&] { ++finished; },
                                Easing::QuadraticEaseIn);
    h.Advance(0.25);
    ASSERT_FALSE(seen.empty());
    EXPECT_NEAR(seen.back(), 2.f * 0.25f, 0.1f);  // half-way in time, a quarter of the way by the curve
    h.Advance(1.0);
    EXPECT_FLOAT_EQ(seen.back(), 2.f);
    EXPECT_EQ(finished, 1);
    // A finished animation must be gone: further frames may not repeat the target value.
    const size_t count = seen.size();
    h.Step(5);
    EXPECT_EQ(seen.size(), count);

    std::vector<float> once;
    // With no duration there is one call, with the target. The start value 3 is not reported at
    // all.
    ValueExtension::IncrementTo(3.f, 7.f, 0.f, [&](float v) { once.push_back(v); });
    h.Step(3);
    EXPECT_EQ(once, std::vector<float>{7.f});
}

TEST(IncrementTo, VectorsBlendFromStartToTarget) {
    engine::testing::Harness h;
    std::vector<engine::Vector3> seen;
    ValueExtension::IncrementTo(engine::Vector3{1.f, 2.f, 3.f}, engine::Vector3{3.f, 2.f, -1.f}, 0.2f,
                                [&](engine::Vector3 v) { seen.push_back(v); });
    std::vector<engine::Vector2> flat;
    ValueExtension::IncrementTo(engine::Vector2{0.f, 0.f}, engine::Vector2{4.f, 8.f}, 0.2f,
                                [&](engine::Vector2 v) { flat.push_back(v); });
    h.Advance(0.5);
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen.front(), (engine::Vector3{1.f, 2.f, 3.f}));
    EXPECT_EQ(seen.back(), (engine::Vector3{3.f, 2.f, -1.f}));
    EXPECT_EQ(flat.back(), (engine::Vector2{4.f, 8.f}));
}

TEST(IncrementTo, StopsQuietlyOnceItsOwnerIsDestroyed) {
    engine::testing::Harness h;
    auto& owner = engine::SceneObject::Create("Counter");
    std::vector<int> seen;
    bool finished = false;
    // The owner is the last argument. Its destruction at about a fifth of the run must silence
    // both callbacks, the finishing one included.
    ValueExtension::IncrementTo(0, 100, 1.f, [&](int v) { seen.push_back(v); }, [&] { finished = true; },
                                Easing::Linear, &owner);
    h.Advance(0.2);
    const size_t before = seen.size();
    ASSERT_GT(before, 0u);
    engine::DestroyImmediate(owner);
    h.Advance(1.5);
    EXPECT_EQ(seen.size(), before);
    EXPECT_FALSE(finished);
}

}  // namespace
