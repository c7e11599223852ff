/*
 * Checks the values that camera effects hand to their shaders, reading materials and the recorded
 * effect chain instead of pixels. A typical test sets the screen, builds a camera, adds effects,
 * steps the harness and then looks at EffectMaterial() or ChainOfLastFrame(). The screen has to be
 * set before a blur is added, because its density is in the material before any frame runs. Blur
 * progress also needs two steps, as it is smoothed over time and the first frame has no time step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/assets/SceneManager.h"
#include "engine/assets/Template.h"
#include "engine/core/Screen.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"
#include "tests/support/ImageEffectChecks.h"
#include "framework/effects/Deform.h"
#include "framework/effects/DirectionalBlur.h"
#include "framework/effects/Dissolve.h"
#include "framework/effects/Inverter.h"
#include "framework/effects/ShockWave.h"

namespace {

using engine::Vector4;

using testsupport::ChainOfLastFrame;
using testsupport::ExpectVector;

// A float property, or a vector one written as (x, y, 0, 0).
struct Sent {
    // The exact name the material is asked for, leading underscore and letter case included.
    const char* property;
    Vector4 value;
    // Picks the check: a vector is compared through ExpectVector, a float only through value.x.
    bool isVector;
};

// A camera carrying all five effects, each fed by code; one recorded frame shows what every
// shader received.
TEST(ImageEffects, EachEffectSendsItsPropertiesOnARecordedFrame) {
    engine::testing::Harness h;
    // These three numbers come back in the table below: the size as _screenW and _screenH of the
    // inverter, the density in the blur.
    engine::Screen::Set(1080, 1920, 420.f);
    auto& camera = engine::SceneObject::Create("Main Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<engine::Camera>();
    // Only x and y reach the dissolve: (2, 3) times its PerspectiveFactor of 0.5 gives the _Offset
    // of (1, 1.5) expected below.
    camera.GetTransform().SetPosition({2.f, 3.f, -10.f});
    engine::Texture2D mask(4, 4), swirl(4, 4);

    auto& dissolve = camera.AddComponent<Dissolve>();
    dissolve.PerspectiveFactor = 0.5f;
    dissolve.Offset = {9.f, 9.f};  // replaced from the camera's position
    dissolve.Progress = 0.25f;
    dissolve.Gradient = 0.4f;
    dissolve.Scale = {2.f, 3.f};
    dissolve.DissolveMask = &mask;
    dissolve.DissolveColor = {1.f, 0.5f, 0.f, 1.f};
    auto& blur = camera.AddComponent<FX::DirectionalBlur>();
    blur.Progress = 1.f;
    // Strength is multiplied by progress and density before it is sent: 0.5 * 1 * 420 = 210.
    blur.blurStrength = 0.5f;
    blur.ScreenSpaceCenter = {0.25f, 0.75f};
    auto& deform = camera.AddComponent<Graphic::Deform>();
    deform.Progress = 0.7f;
    deform.Force = 0.2f;
    deform.Gradient = 0.3f;
    deform.Offset = {0.1f, 0.2f};
    deform.Scale = {4.f, 5.f};
    deform.Mask = &swirl;
    // Width and force are left alone here, so the 0.1 expected for each is the component's
    // default.
    auto& wave = camera.AddComponent<Graphic::ShockWave>();
    wave.Progress = 0.6f;
    wave.Origin = {0.5f, 0.4f};
    auto& inverter = camera.AddComponent<Inverter>();
    inverter.Progress = 0.9f;
    inverter.Center = {100.f, 200.f};
    h.Step(2);  // the harness's first frame has no time step for the blur to follow over

    // The effects run in the order in which their components were added, each shader named once.
    EXPECT_EQ(ChainOfLastFrame(h), (std::vector<std::string>{"Dissolve", "FX.DirectionalBlur", "Graphic.Deform",
                                                              "Graphic.ShockWave", "Inverter", ""}));
    // Each row pairs a live effect with its shader name and the properties to look up. The values
    // are the fields set above, except where the effect derives them from the screen or the
    // camera.
    const struct {
        Velkor::Tools::ImageEffect* effect;
        const char* shader;
        std::vector<Sent> sent;
    } effects[] = {
        {&dissolve,
         "EffectDissolve",
         {{"_Gradient", {0.4f, 0, 0, 0}, false},
          {"_Progress", {0.25f, 0, 0, 0}, false},
          {"_Offset", {1.f, 1.5f, 0, 0}, true},
          {"_Scale", {2.f, 3.f, 0, 0}, true}}},
        {&blur,
         "EffectDirectionalBlur",
         {{"_Center", {0.25f, 0.75f, 0, 0}, true},
          {"_Progress", {0.5f * 420.f, 0, 0, 0}, false},
          {"_ScreenDensity", {420.f, 0, 0, 0}, false}}},
        {&deform,
         "EffectDeform",
         {{"_Gradient", {0.3f, 0, 0, 0}, false},
          {"_Force", {0.2f, 0, 0, 0}, false},
          {"_Progress", {0.7f, 0, 0, 0}, false},
          {"_Offset", {0.1f, 0.2f, 0, 0}, true},
          {"_Scale", {4.f, 5.f, 0, 0}, true}}},
        {&wave,
         "EffectShockWave",
         {{"_Progress", {0.6f, 0, 0, 0}, false},
          {"_Width", {0.1f, 0, 0, 0}, false},
          {"_Force", {0.1f, 0, 0, 0}, false},
          {"_Origin", {0.5f, 0.4f, 0, 0}, true}}},
        {&inverter,
         "EffectInverter",
         {{"_Progress", {0.9f, 0, 0, 0}, false},
          {"_screenW", {1080.f, 0, 0, 0}, false},
          {"_screenH", {1920.f, 0, 0, 0}, false},
          {"_centerX", {100.f, 0, 0, 0}, false},
          {"_centerY", {200.f, 0, 0, 0}, false}}},
    };
    for (const auto& e : effects) {
        SCOPED_TRACE(e.shader);
        // The material belongs to the effect and is read after the frame, so it holds what the
        // last step wrote.
        const engine::Material& m = *e.effect->EffectMaterial();
        EXPECT_EQ(m.shader, e.shader);
        for (const Sent& s : e.sent) {
            if (s.isVector) {
                ExpectVector(m, s.property, s.value);
            } else {
                // The tolerance grows with values above 1 and stays at 1e-4 below that: 0.021 for
                // the blur's 210, but 1e-4 for a progress of 0.25.
                EXPECT_NEAR(m.GetFloat(s.property), s.value.x, 1e-4f * std::max(1.f, s.value.x)) << s.property;
            }
        }
    }
    // The computed offset is written back to the component as well, replacing the 9 set above, not
    // just sent to the shader.
    EXPECT_FLOAT_EQ(dissolve.Offset.x, 1.f);
    // Textures are compared by address: the material must refer to the very mask given to the
    // effect, not a copy.
    EXPECT_EQ(dissolve.EffectMaterial()->GetTexture("_Mask"), &mask);
    EXPECT_EQ(dissolve.EffectMaterial()->GetColor("_DissolveColor"), (engine::Color{1.f, 0.5f, 0.f, 1.f}));
    EXPECT_EQ(deform.EffectMaterial()->GetTexture("_DeformTexture"), &swirl);
}

// Nothing is assigned to the wave, so the material after one step shows the field defaults. A
// progress of 0 means a new wave starts at rest.
TEST(ImageEffects, AShockWaveMadeInCodeStartsFromItsDefaults) {
    engine::testing::Harness h;
    auto& camera = engine::SceneObject::Create("Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<engine::Camera>();
    auto& wave = camera.AddComponent<Graphic::ShockWave>();
    h.Step();
    EXPECT_EQ(wave.EffectMaterial()->shader, "EffectShockWave");
    EXPECT_FLOAT_EQ(wave.EffectMaterial()->GetFloat("_Width"), 0.1f);
    EXPECT_FLOAT_EQ(wave.EffectMaterial()->GetFloat("_Force"), 0.1f);
    EXPECT_FLOAT_EQ(wave.EffectMaterial()->GetFloat("_Progress"), 0.f);
}

// A density the screen reports, and the one the blur is expected to work with.
struct BlurCase {
    const char* name;
    float dpi;
    float expectedDpi;
};

TEST(ImageEffects, TheBlurIsScaledByTheScreenDensityOrADefaultWhenThereIsNone) {
    // Zero and negative densities both count as unknown and give 458, while a positive one is used
    // as it is.
    for (const BlurCase& c : {BlurCase{"reported", 420.f, 420.f}, BlurCase{"none", 0.f, 458.f}, BlurCase{"negative", -1.f, 458.f}}) {
        SCOPED_TRACE(c.name);
        engine::testing::Harness h;
        // Set before the blur is added, since the density is checked below without a frame in
        // between.
        engine::Screen::Set(1080, 1920, c.dpi);
        auto& camera = engine::SceneObject::Create("Camera");
        camera.AddComponent<engine::Camera>();
        auto& blur = camera.AddComponent<FX::DirectionalBlur>();
        blur.blurStrength = 0.5f;
        blur.Progress = 1.f;
        blur.ScreenSpaceCenter = {0.25f, 0.75f};
        // ASSERT stops here on null, because the lines below dereference the material.
        ASSERT_NE(blur.EffectMaterial(), nullptr);
        // Read before the first step: the density is sent during setup, not per frame.
        EXPECT_FLOAT_EQ(blur.EffectMaterial()->GetFloat("_ScreenDensity"), c.expectedDpi);
        h.Step(2);  // the harness's first frame has no time step to smooth over
        // A smoothing time of 0 follows the wanted progress at once.
        EXPECT_NEAR(blur.EffectMaterial()->GetFloat("_Progress"), 0.5f * c.expectedDpi, 1e-4f * c.expectedDpi);
        // Unlike the progress, the centre is passed through without the density.
        ExpectVector(*blur.EffectMaterial(), "_Center", {0.25f, 0.75f, 0.f, 0.f});
    }
}

TEST(ImageEffects, TheBlurFollowsAJumpInProgressSmoothlyWithoutOvershooting) {
    engine::testing::Harness h;
    engine::Screen::Set(1080, 1920, 400.f);
    auto& camera = engine::SceneObject::Create("Camera");
    camera.AddComponent<engine::Camera>();
    auto& blur = camera.AddComponent<FX::DirectionalBlur>();
    // With a smoothing time above 0 the sent progress trails the wanted one, where the test above
    // sees it arrive at once.
    blur.smoothTime = 0.5f;
    blur.blurStrength = 2.f;
    // Uses up the frame without a time step while progress is still 0, so the first recorded frame
    // after the jump already moves.
    h.Step();
    blur.Progress = 1.f;
    // The level the blur settles at, strength times density: 800.
    const float full = 2.f * 400.f;
    std::vector<float> sent;
    for (int frame = 0; frame < 180; ++frame) {
        h.Step();
        sent.push_back(blur.EffectMaterial()->GetFloat("_Progress"));
    }
    for (size_t i = 1; i < sent.size(); ++i) {
        // Each frame may only hold or rise, and never pass 800; an underdamped follow would swing
        // over it and come back.
        EXPECT_GE(sent[i], sent[i - 1]) << "frame " << i;
        EXPECT_LE(sent[i], full) << "frame " << i;
    }
    // A critically damped follow: well on its way after the smoothing time, there after a few.
    EXPECT_GT(sent[0], 0.f);
    // The first frame moves, but by less than 80 of the 800, so the jump is not passed straight
    // on.
    EXPECT_LT(sent[0], 0.1f * full);
    // Index 29 is the thirtieth frame after the jump. A critically damped follow with rate 2 /
    // smoothTime covers 1 - 3e^-2, about 59%, in one smoothing time, which lies between these
    // bounds.
    EXPECT_GT(sent[29], 0.45f * full);
    EXPECT_LT(sent[29], 0.75f * full);
    EXPECT_GT(sent.back(), 0.99f * full);

    // And back down the same way when the progress drops.
    blur.Progress = 0.f;
    h.Step(30);
    // Over a quarter must be left after 30 frames; without this a blur that dropped to 0 at once
    // would pass the check below.
    EXPECT_GT(blur.EffectMaterial()->GetFloat("_Progress"), 0.25f * full);
    h.Step(300);
    EXPECT_NEAR(blur.EffectMaterial()->GetFloat("_Progress"), 0.f, 1e-3f * full);
}

TEST(ImageEffects, ABlurWhoseShaderCannotRunTakesItselfOutOfTheChain) {
    engine::testing::Harness h;
    // The shader name has to be in place when the blur sets itself up, so it comes as template
    // data: after AddComponent the material would already exist. The inverter beside it shows that
    // the rest of the chain keeps working.
    nlohmann::json data = {{"objects",
                            {{{"id", 1},
                              {"name", "Camera"},
                              {"components",
                               {{{"type", "engine.Camera"}},
                                {{"type", "FX.DirectionalBlur"}, {"fields", {{"shader", "NoSuchBlur"}}}},
                                {{"type", "Inverter"}}}}}}}};
    auto rig = std::make_unique<engine::Template>();
    rig->data = data;
    // Resources takes over the template, leaving rig empty, so the test goes on with the reference
    // that Add returns.
    auto& prefab = static_cast<engine::Template&>(engine::Resources::Add("Prefabs/CameraTests/BadBlur", std::move(rig)));
    engine::SceneObject& camera = engine::Instantiate(prefab);
    auto& blur = *camera.GetComponent<FX::DirectionalBlur>();
    // The blur is already disabled and without a material when Instantiate returns, before any
    // frame has run.
    EXPECT_FALSE(blur.Enabled());
    EXPECT_EQ(blur.EffectMaterial(), nullptr);
    EXPECT_TRUE(h.ConsoleHas("Shader not supported", engine::LogLevel::Error));
    h.Step();
    // The frame still goes through the inverter, so one failed effect does not break the chain.
    EXPECT_EQ(ChainOfLastFrame(h), (std::vector<std::string>{"Inverter", ""}));
}

}  // namespace
