/*
 * Compares the easing and interpolation curves with tables of precomputed values, then checks the
 * vector, rectangle, byte, image and colour helpers. A table row's position is the number of its
 * curve: the tests cast the index to the enum, so rows must stay in enum order. The names in the
 * rows serve only to label failures. Other tests cover what tables cannot, such as unknown curve
 * numbers, input outside 0 to 1 and results that overshoot.
 */
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "framework/interpolation/ColorExtensions.h"
#include "framework/interpolation/Easings.h"
#include "framework/interpolation/Interpolation.h"
#include "framework/interpolation/ValueExtension.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Texture.h"

namespace {

using Velkor::Tools::ColorExtensions;
using Velkor::Tools::Easings;
using Velkor::Tools::Interpolation;
using Velkor::Tools::ValueExtension;

// A curve's label and its expected results, in the order of kEasingPoints.
struct CurveRow {
    const char* name;
    std::array<float, 5> values;
};

// Worked out from the written formulas (double precision), at p = 0, 0.2, 0.5, 0.8, 1.
constexpr std::array<float, 5> kEasingPoints{0.f, 0.2f, 0.5f, 0.8f, 1.f};
// At p = 0.2 the quadratic rows are 0.2 * 0.2 = 0.04, then 1 - 0.8 * 0.8 = 0.36, then 2 * 0.04 =
// 0.08. Elastic and back curves leave the range 0 to 1 on the way. ExponentialEaseIn is exactly 0
// at the start, where 2^(10(p - 1)) alone would give about 0.001.
const CurveRow kEasings[31] = {
    {"Linear", {0, 0.2f, 0.5f, 0.8f, 1}},
    {"QuadraticEaseIn", {0, 0.04f, 0.25f, 0.64f, 1}},
    {"QuadraticEaseOut", {0, 0.36f, 0.75f, 0.96f, 1}},
    {"QuadraticEaseInOut", {0, 0.08f, 0.5f, 0.92f, 1}},
    {"CubicEaseIn", {0, 0.008f, 0.125f, 0.512f, 1}},
    {"CubicEaseOut", {0, 0.488f, 0.875f, 0.992f, 1}},
    {"CubicEaseInOut", {0, 0.032f, 0.5f, 0.968f, 1}},
    {"QuarticEaseIn", {0, 0.0016f, 0.0625f, 0.4096f, 1}},
    {"QuarticEaseOut", {0, 0.5904f, 0.9375f, 0.9984f, 1}},
    {"QuarticEaseInOut", {0, 0.0128f, 0.5f, 0.9872f, 1}},
    {"QuinticEaseIn", {0, 0.00032f, 0.03125f, 0.32768f, 1}},
    {"QuinticEaseOut", {0, 0.67232f, 0.96875f, 0.99968f, 1}},
    {"QuinticEaseInOut", {0, 0.00512f, 0.5f, 0.99488f, 1}},
    {"SineEaseIn", {0, 0.04894347f, 0.2928932f, 0.690983f, 1}},
    {"SineEaseOut", {0, 0.309017f, 0.7071068f, 0.9510565f, 1}},
    {"SineEaseInOut", {0, 0.09549151f, 0.5f, 0.9045085f, 1}},
    {"CircularEaseIn", {0, 0.0202041f, 0.1339746f, 0.4f, 1}},
    {"CircularEaseOut", {0, 0.6f, 0.8660254f, 0.9797959f, 1}},
    {"CircularEaseInOut", {0, 0.04174243f, 0.5f, 0.9582576f, 1}},
    {"ExponentialEaseIn", {0, 0.00390625f, 0.03125f, 0.25f, 1}},
    {"ExponentialEaseOut", {0, 0.75f, 0.96875f, 0.9960938f, 1}},
    {"ExponentialEaseInOut", {0, 0.0078125f, 0.5f, 0.9921875f, 1}},
    {"ElasticEaseIn", {0, -0.003160223f, -0.0220971f, -0.1469465f, 1}},
    {"ElasticEaseOut", {0, 1.146946f, 1.022097f, 1.00316f, 1}},
    {"ElasticEaseInOut", {0, 0.007430128f, 0.5f, 0.9925699f, 1}},
    {"BackEaseIn", {0, -0.1095571f, -0.375f, 0.04177182f, 1}},
    {"BackEaseOut", {0, 0.9582282f, 1.375f, 1.109557f, 1}},
    {"BackEaseInOut", {0, -0.1582113f, 0.5f, 1.158211f, 1}},
    {"BounceEaseIn", {0, 0.08775623f, 0.28125f, 0.6975f, 1}},
    {"BounceEaseOut", {0, 0.3025f, 0.71875f, 0.9122438f, 1}},
    {"BounceEaseInOut", {0, 0.1365f, 0.5f, 0.8635f, 1}},
};

TEST(Easings, EveryCurveMatchesItsFormulaByNumber) {
    // The count has to match the table; a curve added to the enum is not tested until it has a row
    // and this limit is raised.
    for (int n = 0; n < 31; ++n) {
        SCOPED_TRACE(kEasings[n].name);
        for (size_t i = 0; i < kEasingPoints.size(); ++i)
            EXPECT_NEAR(Easings::Interpolate(kEasingPoints[i], static_cast<Easings::EasingFunctions>(n)),
                        kEasings[n].values[i], 2e-6f)
                << "p = " << kEasingPoints[i];
    }
}

TEST(Easings, UnknownNumbersAndUnclampedInput) {
    // Numbers outside the enum fall back to the linear curve, returning the input unchanged.
    for (int n : {-1, 31, 99})
        EXPECT_FLOAT_EQ(Easings::Interpolate(0.37f, static_cast<Easings::EasingFunctions>(n)), 0.37f);
    // Input is not clamped, so 2 gives 2 * 2 = 4 and callers have to limit it themselves.
    EXPECT_FLOAT_EQ(Easings::Interpolate(2.f, Easings::EasingFunctions::QuadraticEaseIn), 4.f);
    EXPECT_FLOAT_EQ(Easings::PI, 3.1415927f);
    EXPECT_FLOAT_EQ(Easings::HALFPI, 1.5707964f);
}

// At t = 0.2, 0.5, 0.8, 1 (CircleOut is minus infinity at 0).
constexpr std::array<float, 4> kInterpolationPoints{0.2f, 0.5f, 0.8f, 1.f};
// Four values, not five: t = 0 is left out because one curve has no finite value there.
struct InterpolationRow {
    const char* name;
    std::array<float, 4> values;
};
// Go by the numbers, not the names: Exp is t * t, CircleOut is the natural logarithm of t, and
// SwingIn ends at 0 instead of 1. The SwingOut family is (t - 1)^2 * ((s + 1)(t - 1) + s) + 1. At
// t = 0.5 a scale of 2 gives 0.25 * 0.5 + 1 = 1.125, and a scale of 4 gives 1.375.
const InterpolationRow kInterpolations[18] = {
    {"Lin", {0.2f, 0.5f, 0.8f, 1}},
    {"Sin", {0.309017f, 0.7071068f, 0.9510565f, 1}},
    {"Cos", {0.04894349f, 0.2928932f, 0.690983f, 1}},
    {"Exp", {0.04f, 0.25f, 0.64f, 1}},
    {"Smooth", {0.04894349f, 0.2928932f, 0.690983f, 1}},
    {"Smoother", {0.05792f, 0.5f, 0.94208f, 1}},
    {"Boing", {0.5572999f, 1.051016f, 0.9723576f, 1}},
    {"Circle", {0.04174243f, 0.5f, 0.9582576f, 1}},
    {"Swing", {-0.112f, 0.5f, 1.112f, 1}},
    {"SwingIn", {0.256f, -0.125f, -0.056f, 0}},
    {"SwingOut", {0.744f, 1.125f, 1.056f, 1}},
    {"BounceOut", {0.9163322f, 0.9703114f, 0.9712f, 1}},
    {"CircleOut", {-1.609438f, -0.6931472f, -0.2231436f, 0}},
    {"Exp10Out", {0.7507331f, 0.969697f, 0.9970674f, 1}},
    {"Swing4Out", {1, 1.375f, 1.12f, 1}},
    {"SinOut", {0.309017f, 0.7071068f, 0.9510565f, 1}},
    {"Swing8Out", {1.512f, 1.875f, 1.248f, 1}},
    {"Swing6Out", {1.256f, 1.625f, 1.184f, 1}},
};

TEST(Interpolation, EveryCurveMatchesItsFormulaByNumber) {
    // Fails when a curve is added or removed, a reminder that the table must follow.
    EXPECT_EQ(Interpolation::Interpolations().size(), 18u);
    for (int n = 0; n < 18; ++n) {
        SCOPED_TRACE(kInterpolations[n].name);
        for (size_t i = 0; i < kInterpolationPoints.size(); ++i)
            EXPECT_NEAR(Interpolation::Interpolate(static_cast<Interpolation::Type>(n), kInterpolationPoints[i]),
                        kInterpolations[n].values[i], 3e-6f)
                << "t = " << kInterpolationPoints[i];
    }
    // A type with no curve behaves as linear, like the easings.
    EXPECT_FLOAT_EQ(Interpolation::Interpolate(static_cast<Interpolation::Type>(40), 0.3f), 0.3f);
    // Shows that 2 is the default scale of SwingOut.
    EXPECT_FLOAT_EQ(Interpolation::SwingOut(0.5f, 2.f), Interpolation::SwingOut(0.5f));
    EXPECT_TRUE(std::isinf(Interpolation::CircleOut(0.f)));
}

TEST(Interpolation, BounceOutLandsOnItsBouncesAndParamsScaleTheInput) {
    EXPECT_NEAR(Interpolation::BounceOut(0.f), 0.f, 1e-6f);
    // The first landing comes as early as 0.17. By 0.34 the curve is back down at 0.74, and by 0.9
    // it has settled at 1.
    EXPECT_NEAR(Interpolation::BounceOut(0.17f), 1.f, 1e-5f);
    EXPECT_NEAR(Interpolation::BounceOut(0.34f), 0.74f, 1e-5f);
    EXPECT_FLOAT_EQ(Interpolation::BounceOut(0.9f), 1.f);

    const Interpolation::InterpolationParam defaults;
    EXPECT_FLOAT_EQ(defaults.Duration, 0.1f);
    EXPECT_EQ(defaults.Type, Interpolation::Type::Exp);
    // Time is divided by the duration first: 0.05 / 0.1 = 0.5, and the default Exp curve squares
    // that to 0.25.
    EXPECT_NEAR(Interpolation::Interpolate(defaults, 0.05f), 0.25f, 1e-6f);
    Interpolation::InterpolationParam edited;
    engine::reflect::LoadContext ctx;
    // The curve is stored as its number, so reordering the enum would change the meaning of saved
    // data; 6 is Boing.
    engine::reflect::ReadValue(engine::reflect::Json{{"Duration", 0.5}, {"Type", 6}}, edited, ctx);
    EXPECT_FLOAT_EQ(edited.Duration, 0.5f);
    EXPECT_EQ(edited.Type, Interpolation::Type::Boing);

    // Boing overshoots 1, the blend does not leave its range.
    const Interpolation::InterpolationParam boing{1.f, Interpolation::Type::Boing};
    // Runs past the duration of 1 as well, so input beyond the end has to stay in range too.
    for (float t = 0.f; t <= 1.5f; t += 0.05f) {
        const float v = Interpolation::Lerp(t, 10.f, 20.f, boing);
        EXPECT_GE(v, 10.f);
        EXPECT_LE(v, 20.f);
    }
    // Proves that the loop above tested something: the raw curve gives about 1.051 here, which
    // would blend to 20.51 without a limit.
    EXPECT_GT(Interpolation::Boing(0.5f), 1.f);
}

TEST(ValueExtension, VectorRectAndByteHelpers) {
    // Angles are in degrees and turn from the x axis towards the y axis.
    const auto v = ValueExtension::Rotate({1.f, 0.f}, 90.f);
    EXPECT_NEAR(v.x, 0.f, 1e-6f);
    EXPECT_NEAR(v.y, 1.f, 1e-6f);
    const auto d = ValueExtension::DegreeToVector2(180.f);
    EXPECT_NEAR(d.x, -1.f, 1e-6f);
    EXPECT_TRUE(ValueExtension::AlmostEqual(1.f, 1.05f, 0.1f));
    // In float, 1.1 - 1 comes out slightly above 0.1, so this does not settle whether the
    // tolerance itself is included.
    EXPECT_FALSE(ValueExtension::AlmostEqual(1.f, 1.1f, 0.1f));
    for (int i = 0; i < 100; ++i) {
        // A negative extent works like a positive one: -2 allows x from -2 to 2.
        const auto r = ValueExtension::Random({50.f, 50.f}, -2.f, 0.5f);
        EXPECT_LE(std::fabs(r.x), 2.f);
        EXPECT_LE(std::fabs(r.y), 0.5f);
    }

    // Rounds up rather than to the nearest power: 65 gives 128, although 64 is closer. Anything
    // below 1 gives 1.
    const struct { int in, out; } powers[] = {{-3, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 4}, {64, 64}, {65, 128}};
    for (auto p : powers) EXPECT_EQ(ValueExtension::GetClosestPowerOf2(p.in), p.out) << p.in;

    const engine::Rect r{10.f, 20.f, 100.f, 40.f};
    // A scale of 1 must return the numbers exactly, hence EXPECT_EQ.
    const engine::Rect same = ValueExtension::Rescaled(r, 1.f);
    EXPECT_EQ(same.x, r.x);
    EXPECT_EQ(same.height, r.height);
    // Scaling keeps the centre, here (60, 40): half the width is 50, so x = 60 - 25 = 35, and y =
    // 40 - 10 = 30.
    const engine::Rect half = ValueExtension::Rescaled(r, 0.5f);
    EXPECT_FLOAT_EQ(half.x, 35.f);
    EXPECT_FLOAT_EQ(half.y, 30.f);
    EXPECT_FLOAT_EQ(half.width, 50.f);
    // Padding goes on every side, so x moves by 3 and the width grows by 6.
    const engine::Rect padded = ValueExtension::WithPadding(r, 3);
    EXPECT_FLOAT_EQ(padded.x, 7.f);
    EXPECT_FLOAT_EQ(padded.width, 106.f);

    // Bytes are pairs of hex digits in either case, joined by single dashes.
    EXPECT_EQ(ValueExtension::ToByteArray("0A-ff"), (std::vector<uint8_t>{10, 255}));
    // A trailing or doubled dash, other letters and a group of three digits are each rejected, not
    // skipped over.
    for (const char* bad : {"0A-", "zz", "100", "0A--ff", ""})
        EXPECT_THROW(ValueExtension::ToByteArray(bad), std::invalid_argument) << bad;
}

TEST(ValueExtension, ImageBytesBecomeATextureAndACentredSprite) {
    engine::Texture2D source(2, 3);
    // One marked pixel in a corner of an image that is not square: swapped axes or a flip while
    // encoding or decoding would move it.
    source.SetPixel(1, 2, {1.f, 0.f, 0.f, 1.f});
    const std::vector<uint8_t> png = source.EncodeToPNG();
    auto texture = ValueExtension::ToTexture2D(png, 2, 3);
    // Later lines dereference the texture, so a failed decode has to stop the test here.
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Width(), 2);
    EXPECT_EQ(texture->GetPixel(1, 2), (engine::Color{1.f, 0.f, 0.f, 1.f}));
    auto sprite = ValueExtension::ToSprite(png, 2, 3);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetRect().width, 2.f);
    EXPECT_EQ(sprite->GetRect().height, 3.f);
    // The sprite covers the whole image and pivots on the shared centre constant.
    EXPECT_EQ(sprite->Pivot(), ValueExtension::centeredPivot);
}

TEST(ColorExtensions, HashesAndUniqueColours) {
    EXPECT_EQ(ColorExtensions::WithAlpha({0.1f, 0.2f, 0.3f, 1.f}, 0.4f), (engine::Color{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(ColorExtensions::GetHashCode(""), 0);
    // Each step is hash * 31 + unit, starting from 0, so "ab" gives 97 * 31 + 98 = 3105.
    EXPECT_EQ(ColorExtensions::GetHashCode("a"), 97);
    EXPECT_EQ(ColorExtensions::GetHashCode("ab"), 97 * 31 + 98);
    // Wraps in 32 bits, and counts UTF-16 units: "é" is one unit, an emoji two.
    EXPECT_EQ(ColorExtensions::GetHashCode("Velkor golf shop item palette"), -554519255);
    // Two bytes in UTF-8 but a single unit, 233; hashing the bytes would give another number.
    EXPECT_EQ(ColorExtensions::GetHashCode("\xC3\xA9"), 0xE9);
    // Four bytes become a surrogate pair, and each half takes its own step.
    EXPECT_EQ(ColorExtensions::GetHashCode("\xF0\x9F\x98\x80"), 0xD83D * 31 + 0xDE00);

    EXPECT_FLOAT_EQ(ColorExtensions::HueOf(""), 0.f);
    EXPECT_EQ(ColorExtensions::GetUniqueColor("", 0.6f, 1.f), engine::Color::HSVToRGB(0.f, 0.6f, 1.f));
    for (const char* name : {"ball", "shop", "Meadow", "Night", "level 12", "x"}) {
        const float hue = ColorExtensions::HueOf(name);
        EXPECT_GE(hue, 0.f);
        EXPECT_LE(hue, 1.f);
        // Hues from 220 up to 270 degrees, blue to violet, are never given out. The bounds are
        // divided by 360 because a hue runs from 0 to 1.
        EXPECT_FALSE(hue >= 220.f / 360.f && hue < 270.f / 360.f) << name;
        // The colour depends on the name alone, so asking again gives the same one.
        EXPECT_EQ(ColorExtensions::GetUniqueColor(name), ColorExtensions::GetUniqueColor(name));
    }
}

}  // namespace
