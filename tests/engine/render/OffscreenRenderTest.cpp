// Renders for real through EGL (Mesa's llvmpipe needs no display) and checks pixels.
#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Offscreen.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/UiBatch.h"
#include "engine/testing/Harness.h"

namespace engine {
namespace {

constexpr int kW = 64, kH = 48;

class OffscreenRender : public ::testing::Test {
protected:
    void SetUp() override {
        if (auto opened = Offscreen::Open(kW, kH); !opened)
            GTEST_SKIP() << "no offscreen GL: " << opened.ErrorMessage();
    }

    Camera& MakeCamera(Color background) {
        auto& o = SceneObject::Create("Main Camera");
        o.SetTag("MainCamera");
        o.GetTransform().SetPosition({0, 0, -5});
        auto& cam = o.AddComponent<Camera>();
        cam.clearFlags = CameraClearFlags::SolidColor;
        cam.backgroundColor = background;
        return cam;
    }

    // A red unlit box in front of a camera that clears to blue, drawn once; the material
    // lasts as long as the test.
    void DrawRedBoxOverBlue() {
        MakeCamera({0, 0, 1, 1});
        Material& red = materials_.emplace_back("unlit");
        red.color = {1, 0, 0, 1};
        MakeBox(red);
        Graphics::RenderFrame();
    }

    SceneObject& MakeBox(Material& material) {
        auto& box = SceneObject::Create("Box");
        box.AddComponent<MeshFilter>().SetPrimitive(PrimitiveType::Cube);
        box.AddComponent<MeshRenderer>().SetSharedMaterial(&material);
        return box;
    }

    Color Pixel(int x, int y) {
        Texture2D shot(kW, kH);
        shot.ReadPixels(Rect(0, 0, kW, kH), 0, 0);
        return shot.GetPixel(x, y);
    }

    testing::Harness h;
    std::deque<Material> materials_;
};

void ExpectNear(const Color& got, const Color& want, float tolerance = 0.05f) {
    EXPECT_NEAR(got.r, want.r, tolerance);
    EXPECT_NEAR(got.g, want.g, tolerance);
    EXPECT_NEAR(got.b, want.b, tolerance);
}

TEST_F(OffscreenRender, UnlitCubeCoversTheCentreOverTheClearColour) {
    DrawRedBoxOverBlue();
    ExpectNear(Pixel(kW / 2, kH / 2), {1, 0, 0});
    ExpectNear(Pixel(1, 1), {0, 0, 1});
}

TEST_F(OffscreenRender, LitFaceFacingTheLightIsBrighterThanAmbientOnly) {
    MakeCamera(Color::Black());
    RenderSettings::ambientSkyColor = RenderSettings::ambientEquatorColor = RenderSettings::ambientGroundColor =
        Color(0.2f, 0.2f, 0.2f, 1);
    auto& lightObject = SceneObject::Create("Sun");
    auto& light = lightObject.AddComponent<Light>();
    light.color = Color::White();
    light.intensity = 0.8f;
    Material white("lit");
    // The light shines along +z, straight onto the face the camera sees.
    MakeBox(white);
    Graphics::RenderFrame();
    ExpectNear(Pixel(kW / 2, kH / 2), {1, 1, 1});
    // Turned away, only the ambient lights the face.
    lightObject.GetTransform().SetRotation(math::Euler(0, 180, 0));
    Graphics::RenderFrame();
    ExpectNear(Pixel(kW / 2, kH / 2), {0.2f, 0.2f, 0.2f});
}

TEST_F(OffscreenRender, UiOverlayDrawsOnTopAndBlendsByAlpha) {
    MakeCamera(Color::Black());
    int id = UiBatch::AddCollector([] {
        auto& canvas = UiBatch::AddCanvas(false);
        UiQuad q;
        q.corners[0] = {0, 0, 0}, q.corners[1] = {0, 24, 0}, q.corners[2] = {32, 24, 0}, q.corners[3] = {32, 0, 0};
        q.color = {0, 1, 0, 0.5f};
        canvas.quads.push_back(q);
    });
    Graphics::RenderFrame();
    UiBatch::RemoveCollector(id);
    ExpectNear(Pixel(10, 10), {0, 0.5f, 0});
    ExpectNear(Pixel(50, 40), {0, 0, 0});
}

// Inverts what the camera drew, through the "invert" effect shader.
struct InvertEffect : Behaviour {
    Material material{"invert"};
    void OnRenderImage(RenderTexture& source, RenderTexture& destination) override {
        material.SetFloat("_Amount", 1.f);
        Graphics::Blit(source, destination, material);
    }
};

TEST_F(OffscreenRender, EffectChainBlitsThroughItsMaterialOntoTheScreen) {
    Camera& cam = MakeCamera({0, 0, 1, 1});
    Material red("unlit");
    red.color = {1, 0, 0, 1};
    MakeBox(red);
    cam.GetSceneObject().AddComponent<InvertEffect>();
    Graphics::RenderFrame();
    ExpectNear(Pixel(kW / 2, kH / 2), {0, 1, 1});
    ExpectNear(Pixel(1, 1), {1, 1, 0});
}

TEST_F(OffscreenRender, CameraRendersOnDemandIntoItsTargetTexture) {
    Camera& cam = MakeCamera({0, 1, 0, 1});
    cam.SetEnabled(false);
    RenderTexture target(16, 16, 24);
    cam.targetTexture = Ref<RenderTexture>(target);
    Material red("unlit");
    red.color = {1, 0, 0, 1};
    MakeBox(red);
    cam.Render();
    Texture2D back;
    target.ReadInto(back);
    ASSERT_EQ(back.Width(), 16);
    ExpectNear(back.GetPixel(8, 8), {1, 0, 0});
    ExpectNear(back.GetPixel(0, 0), {0, 1, 0});
}

TEST_F(OffscreenRender, ScreenshotWritesADecodablePng) {
    MakeCamera({1, 1, 0, 1});
    auto path =
        std::filesystem::temp_directory_path() / ("render_offscreen_shot-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(Screenshot::RenderAndSave(path.string()));
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Texture2D decoded;
    ASSERT_TRUE(decoded.LoadImage(bytes));
    EXPECT_EQ(decoded.Width(), kW);
    EXPECT_EQ(decoded.Height(), kH);
    ExpectNear(decoded.GetPixel(3, 3), {1, 1, 0});
    std::filesystem::remove(path);
}

// Names of this process's threads that the software rasteriser started.
std::vector<std::string> RasteriserThreads() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        if (name.rfind("llvmpipe", 0) == 0) names.push_back(name);
    }
    return names;
}

// The driver runs threads of its own; one still running when the process exits is stopped
// mid-wait by whatever runs then (a leak checker suspends every thread). Closing ends them,
// and a context opened again draws as before.
TEST_F(OffscreenRender, ClosingEndsTheDriversThreadsAndReopeningDrawsAgain) {
    for (int round = 0; round < 2; ++round) {
        DrawRedBoxOverBlue();
        ExpectNear(Pixel(kW / 2, kH / 2), {1, 0, 0});
        Offscreen::Close();
        // A joined thread can stay in the task list for a moment after its join returns.
        for (int wait = 0; wait < 100 && !RasteriserThreads().empty(); ++wait) ::usleep(10000);
        EXPECT_EQ(RasteriserThreads(), std::vector<std::string>{}) << "round " << round;
        ASSERT_TRUE(Offscreen::Open(kW, kH));
    }
}

}  // namespace
}  // namespace engine
