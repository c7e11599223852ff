/*
 * Runs the palette manager in a small scene and checks which palette has reached the materials,
 * the camera and the ambient light. PaletteScene stores an index in Prefs, creates the manager,
 * hands it palettes and materials and steps one frame; the tests then raise game events, let the
 * harness move time on and compare the scene with one palette. The stored index keeps counting
 * past the number of palettes, so the palette to expect is that index modulo three.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/storage/Prefs.h"
#include "engine/testing/Harness.h"
#include "game/basics/GameEvents.h"
#include "game/palettes/ColorPalette.h"
#include "game/palettes/ColorPaletteManager.h"

namespace {

using engine::Color;
using engine::SceneObject;

ColorPalette& RealPalette(const char* name) {
    // The cast gives null for an asset that is not a ColorPalette, so the name in the message
    // tells which one failed.
    auto* p = dynamic_cast<ColorPalette*>(
        engine::Resources::LoadAsset(std::string("Palettes/") + name, engine::reflect::Of<ColorPalette>()));
    EXPECT_NE(p, nullptr) << name;
    return *p;
}

// A scene with the three real palettes, a camera and a few of the shared materials.
struct PaletteScene {
    // Declared first, so it exists before the constructor body writes Prefs or creates objects,
    // and is destroyed after the other members.
    engine::testing::Harness h;
    // Owns the materials; the manager only gets raw pointers, which stay valid while this vector
    // grows because each material has its own allocation.
    std::vector<std::unique_ptr<engine::Material>> materials;
    engine::Camera* camera = nullptr;
    ColorPaletteManager* manager = nullptr;
    // Same pointers in the same order as manager->colorPalettes, so an index means the same in
    // both. It also survives a test that clears the manager's own list.
    std::vector<ColorPalette*> palettes;

    explicit PaletteScene(int storedIndex) {
        // Written before the manager is created, so the value is in place whenever the manager
        // first reads it.
        engine::Prefs::SetInt("CurrentPaletteIndex", storedIndex);
        auto& cam = SceneObject::Create("Main Camera");
        // Nothing hands this camera to the manager, yet ExpectShows requires its background to
        // follow the palette.
        cam.SetTag("MainCamera");
        camera = &cam.AddComponent<engine::Camera>();
        manager = &SceneObject::Create("Palettes").AddComponent<ColorPaletteManager>();
        for (const char* name : {"Meadow", "Sunset", "Night"}) {
            palettes.push_back(&RealPalette(name));
            manager->colorPalettes.push_back(palettes.back());
        }
        manager->ball = Material();
        manager->hole = Material();
        manager->water = Material();
        manager->star = Material();
        // The palettes and materials were assigned after AddComponent, so the stored palette can
        // reach them only from here on.
        h.Step();
    }
    engine::Material* Material() {
        materials.push_back(std::make_unique<engine::Material>("lit"));
        return materials.back().get();
    }
    // Everything the palette reaches in this scene shows `p`.
    void ExpectShows(const ColorPalette& p) const {
        // Exact comparisons: a finished fade has to land on the palette's own values, not merely
        // close to them.
        EXPECT_EQ(manager->ball->color, p.ballAlbedo);
        EXPECT_EQ(manager->ball->GetColor("_EmissionColor"), p.ballEmission);
        EXPECT_EQ(manager->hole->color, p.hole);
        EXPECT_EQ(manager->star->GetColor("_EmissionColor"), p.starEmission);
        EXPECT_EQ(manager->water->GetColor("_DepthGradientDeep"), p.water);
        EXPECT_EQ(camera->backgroundColor, p.cameraBackground);
        EXPECT_EQ(engine::RenderSettings::ambientSkyColor, p.environmentLightingSky);
        EXPECT_EQ(engine::RenderSettings::ambientEquatorColor, p.environmentLightingEquator);
        EXPECT_EQ(engine::RenderSettings::ambientGroundColor, p.environmentLightingGround);
    }
};

TEST(ColorPaletteManager, StartsWithTheStoredCyclePositionModuloTheCount) {
    PaletteScene s(7);
    // 7 % 3 = 1, so the second palette shows, and at once rather than through a fade.
    s.ExpectShows(*s.palettes[1]);
    EXPECT_FALSE(s.manager->InTransition);
}

TEST(ColorPaletteManager, EachBatchEndOrSpecialLevelExitFadesToTheNextAndStoresIt) {
    PaletteScene s(0);
    struct Case {
        const char* what;
        void (*raise)();
    };
    // The bool tells a won special level from a lost one; both must advance the cycle alike.
    const Case cases[] = {{"colour batch", [] { GameEvents::OnClickedNextAfterColorBatch.Raise(); }},
                          {"special level won", [] { GameEvents::OnExitSpecialLevel.Raise(true); }},
                          {"special level lost", [] { GameEvents::OnExitSpecialLevel.Raise(false); }}};
    int expected = 0;
    // The stored index runs 1, 2, 3 while the palettes shown are 1, 2 and 0, so the third case
    // also covers the wrap: 3 is stored unwrapped and 3 % 3 picks the first palette.
    for (const Case& c : cases) {
        c.raise();
        ++expected;
        // No frame has passed since the raise, so the new index is stored when the fade starts,
        // not when it ends.
        EXPECT_EQ(engine::Prefs::GetInt("CurrentPaletteIndex", -1), expected) << c.what;
        EXPECT_TRUE(s.manager->InTransition) << c.what;
        // Three frames in, the ball must not have its final colour yet; the 0.4 s below then has
        // to be enough to finish.
        s.h.Step(3);
        EXPECT_NE(s.manager->ball->color, s.palettes[expected % 3]->ballAlbedo) << c.what << ": not a fade";
        s.h.Advance(0.4);
        EXPECT_FALSE(s.manager->InTransition) << c.what;
        s.ExpectShows(*s.palettes[expected % 3]);
    }
}

TEST(ColorPaletteManager, AChangeDuringAFadeIsRefusedButTheCycleHasMoved) {
    PaletteScene s(0);
    GameEvents::OnClickedNextAfterColorBatch.Raise();
    s.h.Advance(0.1);
    // The first raise stored 1 and began a fade to palette 1. This one moves the index to 2 but
    // may not start a second fade, so palette 1 stays on screen while 2 is stored.
    GameEvents::OnClickedNextAfterColorBatch.Raise();
    EXPECT_TRUE(s.h.ConsoleHas("Cannot do two color transitions at the same time!", engine::LogLevel::Error));
    EXPECT_EQ(ColorPaletteManager::CurrentPaletteIndex(), 2);
    s.h.Advance(0.5);
    s.ExpectShows(*s.palettes[1]);
}

TEST(ColorPaletteManager, ADisabledManagerIgnoresTheBus) {
    PaletteScene s(0);
    s.manager->SetEnabled(false);
    GameEvents::OnClickedNextAfterColorBatch.Raise();
    // Either event would have raised the index by one, so 0 shows that neither was handled.
    GameEvents::OnExitSpecialLevel.Raise(true);
    EXPECT_EQ(ColorPaletteManager::CurrentPaletteIndex(), 0);
}

TEST(ColorPaletteManager, ADamagedIndexOrAnEmptyListDoesNotReadOutsideTheList) {
    // -4 % 3 is -1 in C++, which would index before the list. Wrapped into the range 0 to 2 it
    // becomes 2, the last palette.
    PaletteScene s(-4);
    s.ExpectShows(*s.palettes[2]);
    // An empty list leaves no count to take the modulo by, so the change has to end with the log
    // line and no fade.
    s.manager->colorPalettes.clear();
    GameEvents::OnClickedNextAfterColorBatch.Raise();
    EXPECT_TRUE(s.h.ConsoleHas("No palette in colorPalettes"));
    EXPECT_FALSE(s.manager->InTransition);
}

TEST(ColorPaletteManager, EveryPaletteInTheAssetsSetsAllItsFields) {
    engine::testing::Harness h;
    for (const char* name : {"Meadow", "Sunset", "Night"}) {
        const ColorPalette& p = RealPalette(name);
        EXPECT_EQ(p.trailRendererGradient.ColorKeys().size(), 2u) << name;
        EXPECT_EQ(p.particleGradient.AlphaKeys().size(), 2u) << name;
        // Colours left at one shared default would be equal, so a difference shows that the asset
        // really supplied them.
        EXPECT_NE(p.cameraBackground, p.ballAlbedo) << name;
    }
    engine::Gradient g = ColorPaletteManager::CreateTrailGradientFromColor(Color(1, 0, 0), Color(0, 0, 1));
    EXPECT_EQ(g.Evaluate(0.f), Color(1, 0, 0, 1));
    // The end colour comes back with alpha 0: the trail blends from one colour to the other and
    // fades out on the way.
    EXPECT_EQ(g.Evaluate(1.f), Color(0, 0, 1, 0));
}

}  // namespace
