// Lines, trails, sprites and text meshes as the null backend sees them.
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/NullBackend.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// Puts a camera at z = -10, looking on at the objects that the tests place around the origin.
struct Renderers : ::testing::Test {
    void SetUp() override {
        auto& cam = SceneObject::Create("cam");
        cam.GetTransform().SetPosition({0, 0, -10});
        cam.AddComponent<Camera>();
    }
    // Steps the engine once and returns the recorder's latest frame. It is a reference into the
    // recorder, so read it before stepping again.
    const FrameRecord& Frame() {
        h.Step();
        return Graphics::Recorder()->Last();
    }
    testing::Harness h;
};

TEST_F(Renderers, LineNeedsTwoPointsAndDrawsAStripThroughThem) {
    auto& line = SceneObject::Create("line").AddComponent<LineRenderer>();
    line.SetPositions({{0, 0, 0}});
    EXPECT_TRUE(Frame().draws.empty());
    line.SetPositions({{-1, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    line.SetWidth(0.5f, 0.1f);
    line.startColor = {1, 0, 0, 1};
    line.endColor = {0, 0, 1, 1};
    const FrameRecord& f = Frame();
    ASSERT_EQ(f.draws.size(), 1u);
    EXPECT_EQ(f.draws[0].mesh, "LineRenderer");
    // Halfway along, red and blue are mixed equally, giving 0.5 of each.
    EXPECT_EQ(line.ColorAt(0.5f), Color(0.5f, 0, 0.5f, 1));
}

TEST_F(Renderers, TrailDropsOldPointsStopsWhenNotEmittingAndClears) {
    auto& o = SceneObject::Create("ball");
    auto& trail = o.AddComponent<TrailRenderer>();
    trail.time = 0.5f;
    // The object moves before each step, so every frame sees it at a new place and the trail has a
    // point to add.
    for (int i = 0; i < 30; ++i) {
        o.GetTransform().SetPosition({i * 0.2f, 0, 0});
        h.Step();
    }
    // 0.5 s of frames at 60 per second, give or take the boundary frame.
    EXPECT_NEAR(trail.PositionCount(), 31, 2);
    EXPECT_EQ(Graphics::Recorder()->Last().draws.size(), 1u);
    trail.emitting = false;
    o.GetTransform().SetPosition({100, 0, 0});
    // One second is twice the trail's time of 0.5 s, so each old point expires. The jump to x =
    // 100 would show up as a new point if emission were still on.
    h.Advance(1.0);
    EXPECT_EQ(trail.PositionCount(), 0);
    trail.emitting = true;
    h.Step(3);
    EXPECT_GT(trail.PositionCount(), 0);
    trail.Clear();
    EXPECT_EQ(trail.PositionCount(), 0);
}

TEST_F(Renderers, SpriteDrawsItsTextureTintedWithoutTouchingASharedMaterial) {
    Texture2D texture(64, 32);
    auto sprite = Sprite::Create(texture, Rect(0, 0, 64, 32), {0.5f, 0.5f}, 32);
    Material shared("sprite");
    shared.SetName("SharedSprite");
    auto& sr = SceneObject::Create("s").AddComponent<SpriteRenderer>();
    sr.SetSprite(sprite.get());
    sr.SetSharedMaterial(&shared);
    sr.color = {1, 0, 0, 1};
    const FrameRecord& f = Frame();
    ASSERT_EQ(f.draws.size(), 1u);
    EXPECT_EQ(f.draws[0].shader, "sprite");
    // The sprite's texture must reach the draw without being stored in the material, which other
    // renderers may share.
    EXPECT_EQ(shared.MainTexture(), nullptr);
}

TEST_F(Renderers, TextMeshTextIsRecordedAndDrawsGlyphsWhenALayoutIsSet) {
    TextMesh::SetGlyphLayout(nullptr);  // the UI fonts' layout, installed at start-up
    auto& text = SceneObject::Create("label").AddComponent<TextMesh>();
    text.text = "+100";
    // The text is recorded even without glyphs, so tests can check labels with no font installed.
    EXPECT_EQ(Frame().labels, std::vector<std::string>{"+100"});
    EXPECT_TRUE(Graphics::Recorder()->Last().draws.empty()) << "no glyph source yet";

    Texture2D atlas(16, 16);
    // Two 10 x 20 glyphs side by side on a 20-pixel line.
    TextMesh::SetGlyphLayout([&](const std::string&, int size, std::vector<TextGlyph>& glyphs, float& width) {
        // Each glyph pairs its place on the line with its part of the atlas: the first takes the
        // left half, the second the right half.
        glyphs = {{Rect(0, 0, 10, 20), Rect(0, 0, 0.5f, 1)}, {Rect(10, 0, 10, 20), Rect(0.5f, 0, 0.5f, 1)}};
        width = 20;
        EXPECT_EQ(size, 20);
        return &atlas;
    });
    text.fontSize = 20;
    text.characterSize = 1;
    text.anchor = TextAnchor::MiddleCenter;
    const FrameRecord& f = Frame();
    // Put back before the assertions, because a failed ASSERT_EQ returns at once and would leave a
    // layout pointing at a destroyed atlas.
    Text::UseFontsForTextMeshes();
    ASSERT_EQ(f.draws.size(), 1u);
    EXPECT_EQ(f.draws[0].mesh, "TextMesh");
    EXPECT_EQ(f.draws[0].shader, "sprite");
}

}  // namespace
}  // namespace engine
