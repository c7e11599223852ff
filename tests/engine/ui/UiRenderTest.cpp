// Text and the debug panel rendered for real through EGL; skipped where there is no GL.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugPanelGl.h"
#include "engine/render/Graphics.h"
#include "engine/render/Offscreen.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DebugPanel.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

constexpr int kW = 320, kH = 240;

struct UiRender : ::testing::Test {
    engine::testing::Harness h;
    void SetUp() override {
        if (auto opened = Offscreen::Open(kW, kH); !opened) GTEST_SKIP() << "no offscreen GL: " << opened.ErrorMessage();
        auto& cam = SceneObject::Create("Main Camera").AddComponent<Camera>();
        cam.clearFlags = CameraClearFlags::SolidColor;
        cam.backgroundColor = Color::Black();
    }
    // The brightest channel over a block of the screen (origin bottom-left).
    static float Brightest(Rect block) {
        Texture2D shot(kW, kH);
        shot.ReadPixels(Rect(0, 0, kW, kH), 0, 0);
        float best = 0;
        for (int y = static_cast<int>(block.y); y < static_cast<int>(block.YMax()); ++y)
            for (int x = static_cast<int>(block.x); x < static_cast<int>(block.XMax()); ++x) {
                Color c = shot.GetPixel(x, y);
                best = std::max({best, c.r, c.g, c.b});
            }
        return best;
    }
    static void Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) e.motion.x = x, e.motion.y = y;
        else e.button.button = SDL_BUTTON_LEFT, e.button.x = x, e.button.y = y;
        DebugPanelGl::OnSdlEvent(&e);
    }
};

TEST_F(UiRender, TextLabelLightsPixelsOnlyInItsRect) {
    Font* f = Font::Default();
    if (!f || f->FaceCount() < 2) GTEST_SKIP() << "Latin and CJK system fonts are not installed";
    auto& canvasRt = RectTransform::Create("Canvas");
    canvasRt.GetSceneObject().AddComponent<Canvas>();
    auto& rt = RectTransform::Create("Label", &canvasRt.GetSceneObject());
    rt.sizeDelta = {200, 60};
    auto& t = rt.GetSceneObject().AddComponent<Text>();
    t.text = "解锁(3/5)";
    t.fontSize = 40;
    t.alignment = TextAnchor::MiddleCenter;
    t.color = {1, 1, 0, 1};
    Graphics::RenderFrame();
    // The label sits in the middle 200 x 60 of the screen.
    EXPECT_GT(Brightest({60, 90, 200, 60}), 0.9f);
    EXPECT_LT(Brightest({0, 0, 320, 80}), 0.05f);
}

// One frame's text for the label, at a size of its own.
struct Frame {
    Frame(std::string t, int s = 36) : text(std::move(t)), size(s) {}
    Frame(const char* t) : Frame(std::string(t)) {}
    std::string text;
    int size;
};

// Draws one label through successive frames, one text a frame, in a fresh run (fresh
// atlas) and returns the last frame's pixels; empty without GL or fonts.
std::vector<uint8_t> LabelAfterFrames(const std::vector<Frame>& frames) {
    engine::testing::Harness h;
    if (!Offscreen::Open(kW, kH) || !Font::Default()) return {};
    auto& cam = SceneObject::Create("Main Camera").AddComponent<Camera>();
    cam.clearFlags = CameraClearFlags::SolidColor;
    cam.backgroundColor = Color::Black();
    auto& canvasRt = RectTransform::Create("Canvas");
    canvasRt.GetSceneObject().AddComponent<Canvas>();
    auto& rt = RectTransform::Create("Label", &canvasRt.GetSceneObject());
    rt.sizeDelta = {300, 200};
    auto& t = rt.GetSceneObject().AddComponent<Text>();
    t.alignment = TextAnchor::MiddleCenter;
    for (const Frame& frame : frames) {
        t.text = frame.text;
        t.fontSize = frame.size;
        Graphics::RenderFrame();
    }
    Texture2D shot(kW, kH);
    shot.ReadPixels(Rect(0, 0, kW, kH), 0, 0);
    return shot.RawData();
}

// Glyphs first needed after the atlas went to the GPU (a later screen, a countdown) must
// draw as they would in a first frame: once, and again after more glyphs came in between.
TEST(UiRenderFrames, GlyphsFirstNeededInALaterFrameDrawAsInAFirstFrame) {
    const std::string final = "Settings\nMusic 42 s";
    const auto fresh = LabelAfterFrames({final});
    if (fresh.empty()) GTEST_SKIP() << "no offscreen GL or no system font";
    const long lit = std::count_if(fresh.begin(), fresh.end(), [](uint8_t v) { return v > 128; });
    ASSERT_GT(lit, 1000);
    const std::vector<std::vector<Frame>> cases = {
        {"i", final}, {"i", "Set", final}, {"Mu", "Mu 4", "Settings", final}};
    for (const auto& frames : cases) {
        SCOPED_TRACE(frames.size());
        EXPECT_TRUE(LabelAfterFrames(frames) == fresh);
    }
}

// Glyphs that went up before the atlas grew and glyphs placed after it draw from the grown
// atlas as they would have from a fresh one.
TEST(UiRenderFrames, GlyphsFromBeforeAndAfterAnAtlasGrowthDrawAsInAFirstFrame) {
    const std::string final = "Settings\nMusic 42 s";
    const auto fresh = LabelAfterFrames({final});
    if (fresh.empty()) GTEST_SKIP() << "no offscreen GL or no system font";
    const Frame many{"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", 90};
    const uint64_t growths = Texture2D::GrowthCount();
    EXPECT_TRUE(LabelAfterFrames({"Set", many, final}) == fresh);
    EXPECT_GT(Texture2D::GrowthCount(), growths) << "the atlas never grew";
    EXPECT_TRUE(LabelAfterFrames({many, "Set", final}) == fresh);
}

TEST_F(UiRender, OpenDebugPanelDrawsOverTheFrameAndTakesClicks) {
    int resets = 0;
    DebugPanel::AddAction("Reset", [&] { ++resets; });
    Graphics::RenderFrame();
    EXPECT_LT(Brightest({0, 0, kW, kH}), 0.05f) << "a closed panel draws nothing";
    DebugPanel::Open();
    // A new ImGui window sizes itself on its first frame and shows from the second.
    Graphics::RenderFrame();
    Graphics::RenderFrame();
    EXPECT_GT(Brightest({0, 0, kW, kH}), 0.3f);
    // ImGui's first window opens at (60, 60) from the top-left; its first button sits under
    // the title bar.
    Mouse(SDL_MOUSEMOTION, 80, 95);
    Graphics::RenderFrame();
    Mouse(SDL_MOUSEBUTTONDOWN, 80, 95);
    Graphics::RenderFrame();
    Mouse(SDL_MOUSEBUTTONUP, 80, 95);
    Graphics::RenderFrame();
    EXPECT_EQ(resets, 1);
}

}  // namespace
