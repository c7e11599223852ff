// One frame of a small scene rendered for real and saved as a PNG: a lit box, an overlay
// image, a text label and a faded canvas group over them. Pixels at known spots must have the colours the
// scene asks for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Offscreen.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

constexpr int kW = 160, kH = 120;

struct SceneScreenshot : ::testing::Test {
    void SetUp() override {
        if (auto opened = Offscreen::Open(kW, kH); !opened) GTEST_SKIP() << "no offscreen GL: " << opened.ErrorMessage();
        auto& cam = SceneObject::Create("Main Camera");
        cam.SetTag("MainCamera");
        cam.GetTransform().SetPosition({0, 0, -4});
        auto& c = cam.AddComponent<Camera>();
        c.clearFlags = CameraClearFlags::SolidColor;
        c.backgroundColor = Color::Black();

        RenderSettings::ambientSkyColor = RenderSettings::ambientEquatorColor = RenderSettings::ambientGroundColor =
            Color(0.25f, 0.25f, 0.25f, 1);
        auto& sun = SceneObject::Create("Sun").AddComponent<Light>();
        sun.intensity = 0.5f;  // shines along +z, onto the face the camera sees

        boxMaterial.SetName("Box");
        boxMaterial.color = {1, 0.5f, 0, 1};
        auto& box = SceneObject::Create("Box");
        box.AddComponent<MeshFilter>().SetPrimitive(PrimitiveType::Cube);
        box.AddComponent<MeshRenderer>().SetSharedMaterial(&boxMaterial);

        auto& canvas = RectTransform::Create("Canvas");
        canvas.GetSceneObject().AddComponent<Canvas>();
        Corner(canvas.GetSceneObject(), "Badge", {0, 0}, Color(0, 1, 0, 1));
        auto& faded = RectTransform::Create("Faded", &canvas.GetSceneObject());
        faded.Stretch();
        faded.GetSceneObject().AddComponent<CanvasGroup>().alpha = 0.5f;
        Corner(faded.GetSceneObject(), "Hint", {1, 1}, Color(0, 0, 1, 1));

        // A white label in the top-left corner, 60 x 30.
        auto& label = RectTransform::Create("Label", &canvas.GetSceneObject());
        label.anchorMin = label.anchorMax = label.pivot = {0, 1};
        label.sizeDelta = {60, 30};
        label.anchoredPosition = {0, 0};
        auto& text = label.GetSceneObject().AddComponent<Text>();
        text.text = "HI";
        text.fontSize = 24;
        text.alignment = TextAnchor::MiddleCenter;
        text.color = Color::White();
        hasFont = Font::Default() != nullptr;
    }

    // A 40 x 30 image in a corner of its parent (anchor and pivot both at the corner).
    static void Corner(SceneObject& parent, const std::string& name, Vector2 corner, Color c) {
        auto& rt = RectTransform::Create(name, &parent);
        rt.anchorMin = rt.anchorMax = rt.pivot = corner;
        rt.sizeDelta = {40, 30};
        rt.anchoredPosition = {0, 0};
        rt.GetSceneObject().AddComponent<Image>().color = c;
    }

    Material boxMaterial{"lit"};
    bool hasFont = false;
    testing::Harness h;
};

void ExpectColour(const Texture2D& shot, int x, int y, Color want, const char* what) {
    Color got = shot.GetPixel(x, y);
    const float tolerance = 0.04f;
    EXPECT_NEAR(got.r, want.r, tolerance) << what;
    EXPECT_NEAR(got.g, want.g, tolerance) << what;
    EXPECT_NEAR(got.b, want.b, tolerance) << what;
}

TEST_F(SceneScreenshot, PixelsShowTheLitBoxTheImageAndTheFadedGroup) {
    auto path = std::filesystem::temp_directory_path() / ("scene_shot_" + std::to_string(::getpid()) + ".png");
    h.Step();
    ASSERT_TRUE(Screenshot::Save(path.string()));
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> png{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::filesystem::remove(path);
    Texture2D shot;
    ASSERT_TRUE(shot.LoadImage(png));
    ASSERT_EQ(shot.Width(), kW);

    // Lit: albedo x (ambient 0.25 + light 0.5 x Lambert 1).
    ExpectColour(shot, kW / 2, kH / 2, {0.75f, 0.375f, 0}, "box face toward the light");
    ExpectColour(shot, 20, 15, {0, 1, 0}, "opaque image in the bottom-left corner");
    ExpectColour(shot, kW - 20, kH - 15, {0, 0, 0.5f}, "blue image at half group alpha over black");
    ExpectColour(shot, kW - 5, 5, {0, 0, 0}, "background");

    if (!hasFont) GTEST_SKIP() << "no system font for the label";
    // Glyph edges are anti-aliased: count solid ink, and make sure nothing in the label's
    // rect has a hue (the text is white over black).
    int ink = 0;
    for (int y = kH - 30; y < kH; ++y)
        for (int x = 0; x < 60; ++x) {
            Color c = shot.GetPixel(x, y);
            ink += c.r > 0.9f && c.g > 0.9f && c.b > 0.9f;
            ASSERT_NEAR(c.r, c.b, 0.05f) << x << "," << y;
            ASSERT_NEAR(c.g, c.b, 0.05f) << x << "," << y;
        }
    EXPECT_GT(ink, 20) << "the label's glyphs are drawn";
    EXPECT_LT(ink, 60 * 30 / 2) << "and it is text, not a filled box";
}

}  // namespace
}  // namespace engine
