/*
 * Checks animation curves, colour gradients and easing functions against values worked out by
 * hand. Curves and gradients are built in code or read from JSON text through reflect::ReadValue,
 * then evaluated at chosen times. Case tables keep each input beside its expected result. One load
 * context at file scope serves these reads.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Ease.h"

using namespace engine;

namespace {

reflect::LoadContext ctx;

// A reflect::DataError passes through to the caller, which the bad-data test relies on.
AnimationCurve Parse(const char* text) {
    AnimationCurve c;
    reflect::ReadValue(reflect::Json::parse(text), c, ctx);
    return c;
}

struct CurveCase {
    const char* what;
    AnimationCurve curve;
    float time;
    float expected;
};

// A rising ramp over 0..2 whose end keys have opposite slopes, so the Hermite shape, the
// key order and each wrap mode give different values.
AnimationCurve Ramp(WrapMode pre, WrapMode post) {
    AnimationCurve c({{2, 1, 0, 0}, {0, 0, 0, 0}});  // keys out of order on purpose
    c.preWrapMode = pre;
    c.postWrapMode = post;
    return c;
}

}  // namespace

// Key fields are time, value, in-tangent and out-tangent. Halfway through a one-second segment,
// slopes 2 and -2 between two zero keys add 2/8 + 2/8 = 0.5. An infinite tangent holds the left
// key's value until the next key's time.
TEST(AnimationCurve, EvaluatesKeysTangentsAndWrapModes) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    // With flat end tangents a segment follows 3s² - 2s³, so s = 0.25 gives 0.1875 - 0.03125 =
    // 0.15625. Ramp spans 2 seconds: ping-pong takes 3.5 back to 0.5, again s = 0.25, and loop
    // takes 3 or -1 to 1, the middle.
    const CurveCase cases[] = {
        {"linear start", AnimationCurve::Linear(0, 0, 1, 10), 0, 0},
        {"linear middle", AnimationCurve::Linear(0, 0, 1, 10), 0.25f, 2.5f},
        {"linear end", AnimationCurve::Linear(0, 0, 1, 10), 1, 10},
        {"ease in-out is slow at the start", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},
        {"ease in-out is symmetric", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
        {"constant", AnimationCurve::Constant(0, 1, 3), 0.7f, 3},
        {"tangents shape the segment", AnimationCurve({{0, 0, 0, 2}, {1, 0, -2, 0}}), 0.5f, 0.5f},
        {"infinite tangent steps", AnimationCurve({{0, 1, 0, inf}, {1, 5, inf, 0}}), 0.99f, 1},
        {"step lands on the next key", AnimationCurve({{0, 1, 0, inf}, {1, 5, inf, 0}}), 1, 5},
        {"single key is flat", AnimationCurve({{3, 7, 0, 0}}), -10, 7},
        {"empty is zero", AnimationCurve(), 1, 0},
        {"keys sorted on construction", Ramp(WrapMode::Clamp, WrapMode::Clamp), 1, 0.5f},
        {"clamp before", Ramp(WrapMode::Clamp, WrapMode::Clamp), -1, 0},
        {"clamp after", Ramp(WrapMode::Clamp, WrapMode::Clamp), 5, 1},
        {"loop after", Ramp(WrapMode::Clamp, WrapMode::Loop), 3, 0.5f},
        {"loop before", Ramp(WrapMode::Loop, WrapMode::Clamp), -1, 0.5f},
        {"ping-pong after runs back", Ramp(WrapMode::Clamp, WrapMode::PingPong), 3.5f, 0.15625f},
        {"ping-pong two spans on is the start again", Ramp(WrapMode::Clamp, WrapMode::PingPong), 4, 0},
    };
    for (auto& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-4f) << c.what;
}

TEST(AnimationCurve, ReadsFromDataAndRoundTrips) {
    // A wrap mode may be given as a number or as a name; 8 reads as Clamp.
    auto c = Parse(R"({"keys": [{"time": 0, "value": 0, "inTangent": 1, "outTangent": 1},
                                {"time": 1, "value": 1, "inTangent": 1, "outTangent": 1}],
                       "preWrapMode": 8, "postWrapMode": "Loop"})");
    ASSERT_EQ(c.Length(), 2u);
    EXPECT_EQ(c.preWrapMode, WrapMode::Clamp);
    EXPECT_EQ(c.postWrapMode, WrapMode::Loop);
    // Loop takes 1.25 back to 0.25, and slopes of 1 make the ramp a straight line, so the value
    // equals the time.
    EXPECT_NEAR(c.Evaluate(1.25f), 0.25f, 1e-5f);

    reflect::SaveContext save;
    AnimationCurve back;
    reflect::ReadValue(reflect::WriteValue(c, save), back, ctx);
    EXPECT_EQ(back.postWrapMode, WrapMode::Loop);
    EXPECT_NEAR(back.Evaluate(0.3f), c.Evaluate(0.3f), 1e-6f);

    // A bare array of keys is accepted as a curve too, and tangents may be left out.
    EXPECT_NEAR(Parse(R"([{"time": 0, "value": 2}, {"time": 1, "value": 2}])").Evaluate(0.5f), 2, 1e-6f);
}

TEST(AnimationCurve, BadDataNamesTheValue) {
    struct Bad {
        const char* json;
        const char* pointer;
    };
    const Bad cases[] = {
        {R"({"keys": [{"time": "soon"}]})", "/keys/0/time"},
        {R"({"keys": [], "postWrapMode": "Bounce"})", "/postWrapMode"},
        {R"(12)", ""},
    };
    for (auto& c : cases) {
        try {
            // Parse has to throw here; a normal return falls through to ADD_FAILURE.
            Parse(c.json);
            ADD_FAILURE() << c.json;
        } catch (const reflect::DataError& e) {
            EXPECT_EQ(e.pointer, c.pointer) << c.json;
        }
    }
}

TEST(Gradient, BlendsColourAndAlphaKeysSeparately) {
    Gradient g;
    reflect::ReadValue(reflect::Json::parse(R"({
        "colorKeys": [{"color": [1, 0, 0], "time": 0}, {"color": [0, 0, 1], "time": 1}],
        "alphaKeys": [{"alpha": 1, "time": 0}, {"alpha": 1, "time": 0.5}, {"alpha": 0, "time": 1}]})"),
                       g, ctx);
    struct Case {
        float t;
        Color expected;
    };
    // At 0.75 the colour is three quarters of the way from red to blue, while alpha is halfway
    // between its keys at 0.5 and 1, hence 0.5. Times outside 0..1 take the end keys.
    const Case cases[] = {
        {-1, {1, 0, 0, 1}}, {0.25f, {0.75f, 0, 0.25f, 1}}, {0.75f, {0.25f, 0, 0.75f, 0.5f}}, {2, {0, 0, 1, 0}}};
    for (auto& c : cases) {
        Color got = g.Evaluate(c.t);
        EXPECT_NEAR(got.r, c.expected.r, 1e-5f) << c.t;
        EXPECT_NEAR(got.b, c.expected.b, 1e-5f) << c.t;
        EXPECT_NEAR(got.a, c.expected.a, 1e-5f) << c.t;
    }
    // Fixed mode does not blend: 0.25 lies between the red key at 0 and the blue key at 1 and
    // takes the later one.
    g.mode = GradientMode::Fixed;
    EXPECT_EQ(g.Evaluate(0.25f).b, 1.f);
    EXPECT_EQ(Gradient().Evaluate(0.5f), Color::White());
}

TEST(Ease, StartMiddleAndEndValues) {
    struct Case {
        Ease ease;
        float middle;  // value at t = 0.5
    };
    // In and Out forms mirror each other, so their middles add up to 1: InCubic gives 0.125 and
    // OutCubic 0.875. Back and Elastic leave the 0..1 range on the way.
    const Case cases[] = {
        {Ease::Linear, 0.5f},       {Ease::InSine, 0.29289f},    {Ease::OutSine, 0.70711f},
        {Ease::InOutSine, 0.5f},    {Ease::InQuad, 0.25f},       {Ease::OutQuad, 0.75f},
        {Ease::InOutQuad, 0.5f},    {Ease::InCubic, 0.125f},     {Ease::OutCubic, 0.875f},
        {Ease::InOutCubic, 0.5f},   {Ease::InQuart, 0.0625f},    {Ease::OutQuart, 0.9375f},
        {Ease::InQuint, 0.03125f},  {Ease::OutQuint, 0.96875f},  {Ease::InExpo, 0.03125f},
        {Ease::OutExpo, 0.96875f},  {Ease::InOutExpo, 0.5f},     {Ease::InCirc, 0.13397f},
        {Ease::OutCirc, 0.86603f},  {Ease::InOutCirc, 0.5f},     {Ease::InBack, -0.08770f},
        {Ease::OutBack, 1.08770f},  {Ease::InOutBack, 0.5f},     {Ease::OutBounce, 0.765625f},
        {Ease::InBounce, 0.234375f}, {Ease::InOutBounce, 0.5f},  {Ease::InOutElastic, 0.5f},
        {Ease::InElastic, -0.015625f}, {Ease::OutElastic, 1.015625f},
    };
    for (auto& c : cases) {
        auto name = eases::Name(c.ease);
        // Both ends are compared exactly, with no tolerance, so an ease must start and finish on
        // the very value.
        EXPECT_EQ(eases::Evaluate(c.ease, 0), 0.f) << name;
        EXPECT_NEAR(eases::Evaluate(c.ease, 0.5f), c.middle, 1e-4f) << name;
        EXPECT_EQ(eases::Evaluate(c.ease, 1), 1.f) << name;
        EXPECT_EQ(eases::FromName(name), c.ease) << name;
    }
    EXPECT_EQ(kDefaultEase, Ease::OutQuad);
    EXPECT_FALSE(eases::FromName("OutWobble"));
}
