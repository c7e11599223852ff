// Scene rendering through the null backend: what each camera draws, in which order, and
// the after-render effect chain.
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/UiBatch.h"
#include "engine/testing/Harness.h"

namespace engine {
namespace {

// Fixture that builds a small scene, steps it once and lets a test read what the null backend
// recorded. The harness member is constructed before SetUp runs, so the 320 by 240 screen is set
// with the harness already in place, and it is destroyed only after the test body's locals are
// gone.
struct Scene : ::testing::Test {
    void SetUp() override { Screen::Set(320, 240, 0); }

    // Places the camera at z = -10 with no rotation, so it looks along +z and boxes near the
    // origin are in front of it. It gets no tag, so a test that needs a main camera must set one.
    Camera& MakeCamera(const std::string& name, float depth = 0) {
        auto& o = SceneObject::Create(name);
        o.GetTransform().SetPosition({0, 0, -10});
        auto& cam = o.AddComponent<Camera>();
        cam.depth = depth;
        return cam;
    }

    // The renderer keeps a pointer to the material, not a copy, so the caller's material has to
    // stay alive through every frame that draws the box.
    MeshRenderer& MakeBox(const std::string& name, Material& material, Vector3 at = {0, 0, 0}, int layer = 0) {
        auto& o = SceneObject::Create(name);
        o.SetLayer(layer);
        o.GetTransform().SetPosition(at);
        o.AddComponent<MeshFilter>().SetPrimitive(PrimitiveType::Cube);
        auto& r = o.AddComponent<MeshRenderer>();
        r.SetSharedMaterial(&material);
        return r;
    }

    // Returns material names in draw order, not object names, which is why tests give each
    // material a distinct name.
    std::vector<std::string> DrawnObjects(const FrameRecord& f) {
        std::vector<std::string> out;
        for (const auto& d : f.draws) out.push_back(d.material);
        return out;
    }

    const FrameRecord& Frame() {
        h.Step();
        return Graphics::Recorder()->Last();
    }

    testing::Harness h;
};

// The slot owns the material and the returned reference lasts only as long as the slot holds it.
// Calling again with the same slot destroys the earlier material.
Material& Named(std::unique_ptr<Material>& slot, const std::string& name, const std::string& shader, int queue = -1) {
    slot = std::make_unique<Material>(shader);
    slot->SetName(name);
    slot->renderQueue = queue;
    return *slot;
}

TEST_F(Scene, CameraDrawsOnlyRenderersOnLayersInItsMask) {
    struct Case {
        int mask;
        std::vector<std::string> drawn;
    };
    // Bit n of the mask admits layer n: 1 << 3 is 8 and admits layer 3 alone, 257 has bits 0 and 8
    // set, -1 has every bit set, and 0 admits nothing.
    const Case cases[] = {
        {-1, {"on0", "on3", "on8"}},
        {1 << 3, {"on3"}},
        {(1 << 0) | (1 << 8), {"on0", "on8"}},
        {0, {}},
    };
    for (const Case& c : cases) {
        // Each case needs a scene of its own, since boxes and cameras left from the case before
        // would add their draws to the exact list compared below.
        testing::Harness local;
        Screen::Set(320, 240, 0);
        std::unique_ptr<Material> m0, m3, m8;
        MakeBox("a", Named(m0, "on0", "unlit"), {0, 0, 0}, 0);
        MakeBox("b", Named(m3, "on3", "unlit"), {0, 0, 0}, 3);
        MakeBox("c", Named(m8, "on8", "unlit"), {0, 0, 0}, 8);
        MakeCamera("cam").cullingMask = c.mask;
        // Steps the case's own harness; Frame() would step the fixture's instead.
        local.Step();
        EXPECT_EQ(DrawnObjects(Graphics::Recorder()->Last()), c.drawn) << "mask " << c.mask;
    }
}

TEST_F(Scene, DisabledRenderersInactiveObjectsAndDisabledCamerasDrawNothing) {
    std::unique_ptr<Material> m;
    Material& mat = Named(m, "m", "unlit");
    MakeBox("off", mat).SetEnabled(false);
    MakeBox("hidden", mat).GetSceneObject().SetActive(false);
    MakeCamera("idle").SetEnabled(false);
    const FrameRecord& f = Frame();
    EXPECT_TRUE(f.cameras.empty());
    EXPECT_TRUE(f.draws.empty());
}

TEST_F(Scene, OpaqueByQueueThenTransparentBackToFront) {
    std::unique_ptr<Material> geometry, early, glassNear, glassFar, overlay;
    // Queue outranks distance. The camera is at z = -10, so "early" is 19 away and "geometry" 15,
    // yet queue 1000 goes before 2000, and "overlay" comes last although it is the farthest. Only
    // the two glass boxes share a queue, where the one 30 away precedes the one 11 away.
    MakeBox("g", Named(geometry, "geometry", "lit", 2000), {0, 0, 5});
    MakeBox("e", Named(early, "early", "unlit", 1000), {0, 0, 9});
    MakeBox("n", Named(glassNear, "glassNear", "unlit", 3000), {0, 0, 1});
    MakeBox("f", Named(glassFar, "glassFar", "unlit", 3000), {0, 0, 20});
    MakeBox("o", Named(overlay, "overlay", "unlit", 4000), {0, 0, 50});
    MakeCamera("cam");
    EXPECT_EQ(DrawnObjects(Frame()), (std::vector<std::string>{"early", "geometry", "glassFar", "glassNear", "overlay"}));
}

TEST_F(Scene, ShaderGivesTheDefaultQueueUnlessTheMaterialSetsOne) {
    Material lit("lit"), particles("particles"), pinned("particles");
    // Same shader as "particles" but a lower queue: transparency follows the effective queue, not
    // the shader.
    pinned.SetRenderQueue(2450);
    EXPECT_EQ(lit.RenderQueue(), 2000);
    EXPECT_EQ(particles.RenderQueue(), 3000);
    EXPECT_TRUE(particles.IsTransparent());
    EXPECT_EQ(pinned.RenderQueue(), 2450);
    EXPECT_FALSE(pinned.IsTransparent());
}

TEST_F(Scene, CamerasRenderByDepthAndOverlaysComeLast) {
    MakeCamera("late", 5);
    MakeCamera("early", -1);
    // The callback submits one overlay canvas of 3 quads (false) and one world canvas of 2 quads
    // (true). The returned id is the handle that takes it out again once the frame is recorded.
    int id = UiBatch::AddCollector([] {
        UiBatch::AddCanvas(false).quads.resize(3);
        UiBatch::AddCanvas(true).quads.resize(2);
    });
    const FrameRecord& f = Frame();
    UiBatch::RemoveCollector(id);
    EXPECT_EQ(f.cameras, (std::vector<std::string>{"early", "late"}));
    // The world canvas is drawn by each camera, the overlay once.
    EXPECT_EQ(f.uiCanvases, 3);
    // The world canvas's 2 quads count once for each of the two cameras and the overlay's 3 count
    // once, giving 7.
    EXPECT_EQ(f.uiQuads, 2 + 2 + 3);
}

TEST_F(Scene, OverlaysSortBySortingOrderKeepingInsertionOnTies) {
    // Addresses are compared after further AddCanvas calls, so canvases must not move in memory as
    // more are added. The world canvas has the lowest order, -5, but must not appear among the
    // overlays.
    auto& a = UiBatch::AddCanvas(false, 2);
    auto& b = UiBatch::AddCanvas(false, -1);
    auto& c = UiBatch::AddCanvas(false, 2);
    UiBatch::AddCanvas(true, -5);
    auto order = UiBatch::Overlays();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], &b);
    EXPECT_EQ(order[1], &a);
    EXPECT_EQ(order[2], &c);
}

TEST_F(Scene, MainCameraIsTheFirstEnabledOneTaggedMainCamera) {
    EXPECT_EQ(Camera::Main(), nullptr);
    // The untagged camera and the disabled tagged one are created first, so a lookup that ignored
    // either condition would return the wrong camera.
    Camera& untagged = MakeCamera("plain");
    Camera& off = MakeCamera("off");
    off.GetSceneObject().SetTag("MainCamera");
    off.SetEnabled(false);
    Camera& on = MakeCamera("on");
    on.GetSceneObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), &on);
    (void)untagged;
}

TEST_F(Scene, OnDemandRenderDrawsIntoTheTargetTexture) {
    std::unique_ptr<Material> m;
    MakeBox("box", Named(m, "m", "unlit"));
    Camera& cam = MakeCamera("snap");
    // Being disabled keeps the camera out of regular frames, but an explicit Render() still draws.
    cam.SetEnabled(false);
    RenderTexture target(32, 32, 24);
    target.SetName("Snapshot");
    cam.targetTexture = Ref<RenderTexture>(target);
    cam.clearFlags = CameraClearFlags::SolidColor;
    cam.backgroundColor = {1, 0, 0, 1};
    Graphics::SetAutoRender(false);
    cam.Render();
    // No harness step has taken place, so the draws are read from the current record rather than
    // the last finished one.
    const FrameRecord& f = Graphics::Recorder()->Current();
    ASSERT_EQ(f.draws.size(), 1u);
    EXPECT_EQ(f.draws[0].target, "Snapshot");
    // Starts at 1 by 1 to show that ReadInto resizes the texture to match the target.
    Texture2D back(1, 1);
    target.ReadInto(back);
    EXPECT_EQ(back.Width(), 32);
    EXPECT_EQ(back.GetPixel(5, 5), Color(1, 0, 0, 1));
}

TEST_F(Scene, ClearFlagsDecideWhatIsCleared) {
    struct Case {
        CameraClearFlags flags;
        size_t colourClears;
    };
    for (const Case& c : {Case{CameraClearFlags::SolidColor, 1}, Case{CameraClearFlags::Skybox, 1},
                          Case{CameraClearFlags::Depth, 0}, Case{CameraClearFlags::Nothing, 0}}) {
        testing::Harness local;
        MakeCamera("cam").clearFlags = c.flags;
        local.Step();
        // A depth-only clear is expected to leave this list empty too, so it holds colour clears
        // only.
        EXPECT_EQ(Graphics::Recorder()->Last().clears.size(), c.colourClears) << static_cast<int>(c.flags);
    }
}

// An effect that records what it was given and blits through its material.
struct Effect : Behaviour {
    // Both pointers must be set after AddComponent and before the first frame, because
    // OnRenderImage dereferences them unchecked. What they point to stays owned by the test.
    Material* material = nullptr;
    std::vector<std::pair<RenderTexture*, RenderTexture*>>* calls = nullptr;
    void OnRenderImage(RenderTexture& source, RenderTexture& destination) override {
        calls->push_back({&source, &destination});
        Graphics::Blit(source, destination, *material);
    }
};

// A camera's controller: present on the object, but not an effect.
struct Bystander : Behaviour {};

TEST_F(Scene, OnRenderImageChainPassesEachDestinationOnAsTheNextSource) {
    Camera& cam = MakeCamera("fx");
    // Differs from the 320 by 240 screen, so the source width of 64 checked below proves that the
    // temporaries take the target's size.
    RenderTexture target(64, 48);
    target.SetName("Final");
    cam.targetTexture = Ref<RenderTexture>(target);
    Material dissolve("invert"), blur("invert");
    dissolve.SetName("Dissolve");
    blur.SetName("Blur");
    std::vector<std::pair<RenderTexture*, RenderTexture*>> calls;
    auto& first = cam.GetSceneObject().AddComponent<Effect>();
    first.material = &dissolve, first.calls = &calls;
    // Sits between the two effects to show that the chain steps over it: the second effect still
    // reads the first one's destination, and no extra blit is recorded.
    cam.GetSceneObject().AddComponent<Bystander>();
    auto& second = cam.GetSceneObject().AddComponent<Effect>();
    second.material = &blur, second.calls = &calls;

    const FrameRecord& f = Frame();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].first, calls[0].second) << "the second effect reads what the first wrote";
    EXPECT_NE(calls[0].first, calls[0].second);
    EXPECT_EQ(calls[0].first->Width(), 64);
    ASSERT_EQ(f.blits.size(), 3u);
    EXPECT_EQ(f.blits[0].material, "Dissolve");
    EXPECT_EQ(f.blits[1].material, "Blur");
    // Even the last effect writes to a temporary; a separate third blit then copies the result
    // into the camera's target.
    EXPECT_EQ(f.blits[2].source, calls[1].second->Name());
    EXPECT_EQ(f.blits[2].destination, "Final");
    EXPECT_EQ(RenderTexture::PoolInUse(), 0u) << "every temporary goes back to the pool";
}

// A camera whose object carries only non-effects draws straight to its target: after the
// first frame has shown they leave the picture alone, no frame pays for a copy through them.
TEST_F(Scene, ComponentsWithoutAnImageEffectCostNoCopyAfterTheirFirstFrame) {
    Camera& cam = MakeCamera("plain");
    cam.GetSceneObject().AddComponent<Bystander>();
    // This frame's record is ignored, since the copy-free path is promised only from the second
    // frame on.
    Frame();
    const FrameRecord& later = Frame();
    EXPECT_TRUE(later.blits.empty());
    EXPECT_EQ(RenderTexture::PoolInUse(), 0u);

    // An effect added later still joins the chain.
    Material invert("invert");
    invert.SetName("Invert");
    std::vector<std::pair<RenderTexture*, RenderTexture*>> calls;
    auto& effect = cam.GetSceneObject().AddComponent<Effect>();
    effect.material = &invert, effect.calls = &calls;
    const FrameRecord& withEffect = Frame();
    EXPECT_EQ(calls.size(), 1u);
    // One blit is the effect's own and the other brings its result to the screen; the bystander
    // still adds none.
    ASSERT_EQ(withEffect.blits.size(), 2u);
    EXPECT_EQ(withEffect.blits[0].material, "Invert");
}

TEST_F(Scene, ScreenAndWorldPointsRoundTrip) {
    Camera& cam = MakeCamera("cam");
    cam.GetTransform().SetRotation(math::Euler(10, 30, 0));
    for (bool ortho : {false, true}) {
        cam.orthographic = ortho;
        const Vector3 world{1.5f, -0.5f, 4};
        Vector3 screen = cam.WorldToScreenPoint(world);
        Vector3 back = cam.ScreenToWorldPoint(screen);
        EXPECT_NEAR(glm::length(back - world), 0, 1e-3f) << (ortho ? "ortho" : "perspective");
        Ray ray = cam.ScreenPointToRay(Vector2(screen));
        Vector3 toWorld = world - ray.origin;
        // The cross product of two unit vectors has the length of the sine of the angle between
        // them, so a value near 0 means the world point lies on the ray's line. Measuring from
        // ray.origin makes this hold for both projections.
        EXPECT_NEAR(glm::length(glm::cross(glm::normalize(toWorld), ray.direction)), 0, 1e-3f);
    }
    cam.orthographic = false;
    // Half of 320 by 240, the screen's centre, where the ray must follow the camera's forward
    // axis.
    Ray centre = cam.ScreenPointToRay(Vector2(160, 120));
    EXPECT_NEAR(glm::dot(centre.direction, cam.GetTransform().Forward()), 1, 1e-4f);
    // The z of a screen point is the distance along the forward axis in world units, here about 7;
    // ScreenToWorldPoint needs it to find its way back.
    EXPECT_GT(cam.WorldToScreenPoint(cam.GetTransform().Position() + cam.GetTransform().Forward() * 7.f).z, 6.99f);
}

TEST_F(Scene, RendererMaterialInstanceLeavesTheSharedAssetAlone) {
    std::unique_ptr<Material> m;
    Material& shared = Named(m, "Shared", "unlit");
    MeshRenderer& a = MakeBox("a", shared);
    MeshRenderer& b = MakeBox("b", shared);
    // GetMaterial gives this renderer an instance of its own, so the green reaches neither the
    // shared material nor the other box, which still points at the shared one.
    a.GetMaterial()->SetColor("_Color", {0, 1, 0, 1});
    EXPECT_EQ(shared.color, Color::White());
    EXPECT_EQ(a.EffectiveMaterial().color, Color(0, 1, 0, 1));
    EXPECT_EQ(&b.EffectiveMaterial(), &shared);
    MakeCamera("cam");
    const FrameRecord& f = Frame();
    ASSERT_EQ(f.draws.size(), 2u);
    // Both boxes have the same queue and position, so these indices also rely on draws keeping
    // creation order.
    EXPECT_EQ(f.draws[0].material, "Shared (Instance)");
    EXPECT_EQ(f.draws[1].material, "Shared");
}

}  // namespace
}  // namespace engine
