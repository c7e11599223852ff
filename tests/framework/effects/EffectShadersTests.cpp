// The effects' shaders drawn for real through EGL (Mesa's llvmpipe needs no display).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Offscreen.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"
#include "framework/effects/Deform.h"
#include "framework/effects/DirectionalBlur.h"
#include "framework/effects/Dissolve.h"
#include "framework/effects/Inverter.h"
#include "framework/effects/ShockWave.h"

namespace {

// The centre is (32, 24), exactly 40 pixels from a corner. The disc radius and sample spots below
// rely on that, so a new size means new spots.
constexpr int kW = 64, kH = 48;
// No channel sits near 0.5, so inverting moves each one visibly: 0.2 to 0.8, 0.4 to 0.6 and 0.6 to
// 0.4.
const engine::Color kBackground{0.2f, 0.4f, 0.6f, 1.f};

// One effect setting and the single colour that all sampled pixels must have, so a case fits only
// if its effect leaves a flat image flat.
struct ShaderCase {
    const char* name;
    // Called once the camera component exists and before the first frame.
    std::function<void(engine::SceneObject&)> add;
    engine::Color expected;
};

TEST(EffectShaders, EachShaderCompilesAndDrawsWhatItPromises) {
    const engine::Color inverted{0.8f, 0.6f, 0.4f, 1.f};
    const engine::Color red{1.f, 0.f, 0.f, 1.f};
    // A flat image shows what a pass does to colour; pushing pixels around changes nothing.
    const ShaderCase cases[] = {
        {"inverter at rest", [](auto& o) { o.template AddComponent<Inverter>(); }, kBackground},
        {"inverter in full",
         [](auto& o) {
             auto& e = o.template AddComponent<Inverter>();
             e.Progress = 1.f;
             // This centre is in pixels, while the blur and the shock wave below take theirs as
             // fractions of the screen. Full progress reaches 40 pixels, past the farthest sample
             // at about 36.
             e.Center = {kW / 2.f, kH / 2.f};
         },
         inverted},
        {"dissolve at rest",
         [](auto& o) {
             auto& e = o.template AddComponent<Dissolve>();
             // Red is set even at rest, so the case fails if the dissolve colour shows before
             // Progress rises.
             e.DissolveColor = {1.f, 0.f, 0.f, 1.f};
         },
         kBackground},
        {"dissolve in full",
         [](auto& o) {
             auto& e = o.template AddComponent<Dissolve>();
             e.DissolveColor = {1.f, 0.f, 0.f, 1.f};
             e.Progress = 1.f;
         },
         red},
        {"blur",
         [](auto& o) {
             auto& e = o.template AddComponent<FX::DirectionalBlur>();
             e.Progress = 1.f;
             e.blurStrength = 0.05f;
             e.ScreenSpaceCenter = {0.5f, 0.5f};
         },
         kBackground},
        {"deform",
         [](auto& o) {
             auto& e = o.template AddComponent<Graphic::Deform>();
             e.Progress = 1.f;
             e.Force = 0.2f;
         },
         kBackground},
        {"shock wave",
         [](auto& o) {
             auto& e = o.template AddComponent<Graphic::ShockWave>();
             e.Progress = 0.3f;
             e.Origin = {0.5f, 0.5f};
         },
         kBackground},
    };
    for (const ShaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::testing::Harness h;
        // GTEST_SKIP returns from the whole test, so without a GL context the remaining cases are
        // not tried either.
        if (auto opened = engine::Offscreen::Open(kW, kH); !opened) GTEST_SKIP() << "no offscreen GL: " << opened.ErrorMessage();
        auto& o = engine::SceneObject::Create("Main Camera");
        o.SetTag("MainCamera");
        auto& cam = o.AddComponent<engine::Camera>();
        cam.clearFlags = engine::CameraClearFlags::SolidColor;
        cam.backgroundColor = kBackground;
        c.add(o);
        // More than one frame is needed because the first has no time step, and the blur only
        // moves towards its progress over time.
        h.Step(3);
        engine::Texture2D shot(kW, kH);
        // The pixels come from the live context, so this has to follow the step and precede Close.
        shot.ReadPixels(engine::Rect(0, 0, kW, kH), 0, 0);
        // Samples the centre and two opposite corners, since some effects depend on the distance
        // from a centre.
        for (auto [x, y] : {std::pair{kW / 2, kH / 2}, std::pair{3, 3}, std::pair{kW - 4, kH - 4}}) {
            const engine::Color got = shot.GetPixel(x, y);
            EXPECT_NEAR(got.r, c.expected.r, 0.02f) << x << "," << y;
            EXPECT_NEAR(got.g, c.expected.g, 0.02f) << x << "," << y;
            EXPECT_NEAR(got.b, c.expected.b, 0.02f) << x << "," << y;
        }
        // Several cases expect the plain background, which an effect that never drew would also
        // leave; the log check catches a shader that failed.
        EXPECT_FALSE(h.ConsoleHas("Shader", engine::LogLevel::Error));
        // EXPECT failures do not return, so the context is closed before the next case opens its
        // own.
        engine::Offscreen::Close();
    }
}

// One frame with the inverter a quarter of the way: a disc around the centre is inverted,
// the corners are not.
TEST(EffectShaders, TheInverterTurnsADiscAroundItsCentre) {
    engine::testing::Harness h;
    // scripts/install-deps brings the software GL this needs, so a missing context is a fault.
    {
        auto opened = engine::Offscreen::Open(kW, kH);
        // ASSERT fails the test here, where the table test above would skip.
        ASSERT_TRUE(opened) << "no offscreen GL: " << opened.ErrorMessage();
    }
    auto& o = engine::SceneObject::Create("Main Camera");
    o.SetTag("MainCamera");
    auto& cam = o.AddComponent<engine::Camera>();
    cam.clearFlags = engine::CameraClearFlags::SolidColor;
    cam.backgroundColor = kBackground;
    auto& inverter = o.AddComponent<Inverter>();
    inverter.Center = {kW / 2.f, kH / 2.f};
    inverter.Progress = 0.25f;  // a radius of 10 pixels: a quarter of the distance to a corner
    h.Step(3);
    engine::Texture2D shot(kW, kH);
    shot.ReadPixels(engine::Rect(0, 0, kW, kH), 0, 0);
    // Distances from the centre are 0, 6, 6 and 16 pixels, then about 37 and 36 near the corners.
    // With a radius of 10 no spot lies on the edge, where rounding could decide the result.
    const struct {
        int x, y;
        bool inverted;
    } spots[] = {{kW / 2, kH / 2, true}, {kW / 2 + 6, kH / 2, true}, {kW / 2, kH / 2 - 6, true},
                 {kW / 2 + 16, kH / 2, false}, {2, 2, false}, {kW - 3, kH - 3, false}};
    for (const auto& s : spots) {
        const engine::Color got = shot.GetPixel(s.x, s.y);
        const engine::Color want = s.inverted ? engine::Color{0.8f, 0.6f, 0.4f, 1.f} : kBackground;
        // Red differs by 0.6 and blue by 0.2 between the two colours, both far more than the
        // tolerance.
        EXPECT_NEAR(got.r, want.r, 0.02f) << s.x << "," << s.y;
        EXPECT_NEAR(got.b, want.b, 0.02f) << s.x << "," << s.y;
    }
    engine::Offscreen::Close();
}

}  // namespace
