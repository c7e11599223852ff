/*
 * Renders frames with the camera rig and checks two things: which effects took part in a frame and
 * in what order, and which values their materials received. A test switches effects on, writes
 * their public fields, steps the harness and then reads the chain of the last frame or the
 * effect's material. Nothing is expected to arrive in a material before that step, so the fields
 * have to be set first. The screen size chosen by the fixture comes back in the values of the
 * Inverter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// Gives back the root of the new rig; the camera with the effects is a child of it.
engine::SceneObject& RigFromTemplate() {
    auto* prefab = dynamic_cast<engine::Template*>(
        engine::Resources::LoadAsset("Prefabs/Camera/GameCamera", engine::reflect::Of<engine::Template>()));
    EXPECT_NE(prefab, nullptr);
    return engine::Instantiate(*prefab);
}

using testsupport::ChainOfLastFrame;
using testsupport::ExpectVector;

// The rig's camera with every effect it carries; the effects come switched off.
struct Rig {
    // Members are built in the order they are declared, so the harness exists before the
    // constructor's body sets the screen and creates the rig.
    engine::testing::Harness h;
    engine::SceneObject* camera = nullptr;
    Rig() {
        // Set before the rig is created; the width of 1080 and height of 1920 are expected again
        // as _screenW and _screenH.
        engine::Screen::Set(1080, 1920, 420.f);
        camera = RigFromTemplate().FindChild("Main Camera");
    }
    // T has to be a component of the camera object itself, since the pointer is dereferenced as it
    // comes.
    template <class T>
    T& Effect() const { return *camera->GetComponent<T>(); }
};

TEST(ImageEffects, TheRigsEffectsRunInComponentOrderAndOnlyWhenEnabled) {
    Rig r;
    ASSERT_NE(r.camera, nullptr);
    r.h.Step();
    // One entry remains with the effects off, and the same entry closes the longer chains below.
    EXPECT_EQ(ChainOfLastFrame(r.h), std::vector<std::string>{""});

    r.Effect<Dissolve>().SetEnabled(true);
    r.Effect<FX::DirectionalBlur>().SetEnabled(true);
    r.Effect<Graphic::Deform>().SetEnabled(true);
    r.Effect<Graphic::ShockWave>().SetEnabled(true);
    r.Effect<Inverter>().SetEnabled(true);
    r.h.Step();
    EXPECT_EQ(ChainOfLastFrame(r.h), (std::vector<std::string>{"Dissolve", "FX.DirectionalBlur", "Graphic.Deform",
                                                                "Graphic.ShockWave", "Inverter", ""}));

    // Taking out the second and the fourth effect shows that the others close up and keep their
    // order.
    r.Effect<FX::DirectionalBlur>().SetEnabled(false);
    r.Effect<Graphic::ShockWave>().SetEnabled(false);
    r.h.Step();
    EXPECT_EQ(ChainOfLastFrame(r.h), (std::vector<std::string>{"Dissolve", "Graphic.Deform", "Inverter", ""}));
}

TEST(ImageEffects, EachEffectFeedsItsShaderItsFieldsEveryFrame) {
    Rig r;
    auto& dissolve = r.Effect<Dissolve>();
    auto& deform = r.Effect<Graphic::Deform>();
    auto& wave = r.Effect<Graphic::ShockWave>();
    auto& invert = r.Effect<Inverter>();
    // The common base class lets one loop enable four different effects; DirectionalBlur stays off
    // here.
    for (Velkor::Tools::ImageEffect* e : std::initializer_list<Velkor::Tools::ImageEffect*>{&dissolve, &deform, &wave, &invert})
        e->SetEnabled(true);
    // The dissolve mask follows the camera: its offset is taken from the camera's x and y.
    r.camera->GetTransform().SetPosition({2.f, 3.f, -10.f});
    // With the camera at (2, 3) the factor of 0.5 gives an offset of (1, 1.5).
    dissolve.PerspectiveFactor = 0.5f;
    // A value that must not survive: the frame is expected to overwrite it with the offset worked
    // out from the camera.
    dissolve.Offset = {9.f, 9.f};
    dissolve.Progress = 0.25f;
    dissolve.Gradient = 0.4f;
    dissolve.Scale = {2.f, 3.f};
    dissolve.DissolveColor = {1.f, 0.5f, 0.f, 1.f};
    deform.Progress = 0.7f;
    deform.Force = 0.2f;
    deform.Gradient = 0.3f;
    deform.Offset = {0.1f, 0.2f};
    deform.Scale = {4.f, 5.f};
    invert.Progress = 0.6f;
    invert.Center = {100.f, 200.f};
    r.h.Step();

    // The materials are read after the step, and those of the wave and the Inverter are held by
    // reference across the second step too, so an effect has to keep using the same material.
    const engine::Material& d = *dissolve.EffectMaterial();
    EXPECT_EQ(d.shader, "EffectDissolve");
    ExpectVector(d, "_Offset", {1.f, 1.5f, 0.f, 0.f});
    EXPECT_FLOAT_EQ(dissolve.Offset.y, 1.5f);
    EXPECT_FLOAT_EQ(d.GetFloat("_Progress"), 0.25f);
    EXPECT_FLOAT_EQ(d.GetFloat("_Gradient"), 0.4f);
    ExpectVector(d, "_Scale", {2.f, 3.f, 0.f, 0.f});
    EXPECT_EQ(d.GetColor("_DissolveColor"), (engine::Color{1.f, 0.5f, 0.f, 1.f}));
    // Two null textures would compare equal, so the mask is first shown to exist.
    ASSERT_NE(d.GetTexture("_Mask"), nullptr);
    EXPECT_EQ(d.GetTexture("_Mask"), dissolve.DissolveMask.Get());

    const engine::Material& f = *deform.EffectMaterial();
    EXPECT_FLOAT_EQ(f.GetFloat("_Progress"), 0.7f);
    EXPECT_FLOAT_EQ(f.GetFloat("_Force"), 0.2f);
    EXPECT_FLOAT_EQ(f.GetFloat("_Gradient"), 0.3f);
    ExpectVector(f, "_Offset", {0.1f, 0.2f, 0.f, 0.f});
    ExpectVector(f, "_Scale", {4.f, 5.f, 0.f, 0.f});
    EXPECT_EQ(f.GetTexture("_DeformTexture"), deform.Mask.Get());

    const engine::Material& w = *wave.EffectMaterial();
    // The test has set none of the wave's fields, so these are the values it starts with.
    EXPECT_FLOAT_EQ(w.GetFloat("_Width"), 0.1f);
    EXPECT_FLOAT_EQ(w.GetFloat("_Force"), 0.1f);
    ExpectVector(w, "_Origin", {0.5f, 0.5f, 0.f, 0.f});

    const engine::Material& i = *invert.EffectMaterial();
    EXPECT_FLOAT_EQ(i.GetFloat("_Progress"), 0.6f);
    EXPECT_FLOAT_EQ(i.GetFloat("_screenW"), 1080.f);
    EXPECT_FLOAT_EQ(i.GetFloat("_screenH"), 1920.f);
    EXPECT_FLOAT_EQ(i.GetFloat("_centerX"), 100.f);
    EXPECT_FLOAT_EQ(i.GetFloat("_centerY"), 200.f);

    // Changes made between frames reach the shader on the next one.
    invert.Progress = 0.9f;
    wave.Force = 0.3f;
    // The effects stay enabled and only two fields change, so the new values can come from nothing
    // but this frame.
    r.h.Step();
    EXPECT_FLOAT_EQ(i.GetFloat("_Progress"), 0.9f);
    EXPECT_FLOAT_EQ(w.GetFloat("_Force"), 0.3f);
}

}  // namespace
