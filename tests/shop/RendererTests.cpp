/*
 * Runs the preview renderers, which draw template models into textures for raw images, in a test
 * scene whose frames are stepped by hand. A request turns a template, a size and optional camera
 * settings into a record holding a model copy and a render texture; starting a display on the
 * record hands it that texture, and stopping the last display lets the record go idle a frame
 * later. The render texture pool is shared state, so some tests compare what is taken from it
 * before and after a step. The later tests repeat the rules for the shop's controller, which can
 * also place the model in a container.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ShopFixture.h"
#include "engine/assets/Template.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "shop/renderers/ShopRendererController.h"

namespace shop_test {
namespace {

namespace UI = Velkor::Tools::UI;

// The name and the extra text are pasted into the JSON as they are, so the name must hold no
// quotes and a non-empty extra must open with a comma. Extra lands inside the objects array, after
// the object with id 1, so its own objects can name 1 as their parent.
std::unique_ptr<engine::Template> Model(const std::string& name, const std::string& extra = "") {
    auto t = std::make_unique<engine::Template>();
    t->data = nlohmann::json::parse(R"({"objects": [{"id": 1, "name": ")" + name + R"("})" + extra + "]}");
    t->SetName(name);
    return t;
}

TEST(PreviewRenderer, TexturesGrowInPowersOfTwoAndTheDisplaysFollow) {
    engine::testing::Harness h;
    auto model = Model("Ball");
    // The flags are, in order: reuse of records, destruction of the object once its last display
    // is gone, and counting only displays on screen as active.
    auto* controller = UI::Renderer3DController::GetOrCreate3DRenderer("Previews", true, false, false);
    UI::RenderObjectData* data = controller->GetOrCreateRendererFor("ball", model.get(), {300, 200});
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(data->renderTexture);
    // The size rounds up to a power of two: 300 and 400 both give 512, and 600 gives 1024.
    EXPECT_EQ(data->renderTexture->Width(), 512);
    auto& display = engine::RectTransform::Create("display").GetSceneObject().AddComponent<engine::RawImage>();
    controller->StartRendering("ball", display);
    // A second start with the same display must not list it twice, or a single stop could leave an
    // entry behind and keep the object enabled.
    controller->StartRendering("ball", display);
    EXPECT_EQ(data->displayRects.size(), 1u);
    controller->GetOrCreateRendererFor("ball", model.get(), {400, 400});
    EXPECT_EQ(data->renderTexture->Width(), 512);
    // Counted while the 512 texture is held, so an equal count after growing means that it was
    // swapped for the 1024 one, not kept beside it.
    const size_t inUse = engine::RenderTexture::PoolInUse();
    controller->GetOrCreateRendererFor("ball", model.get(), {600, 600});
    EXPECT_EQ(data->renderTexture->Width(), 1024);
    EXPECT_EQ(display.texture.Get(), data->renderTexture.Get());
    EXPECT_EQ(engine::RenderTexture::PoolInUse(), inUse);  // the 512 one went back

    // The last display gone, the object is disabled a frame later and gives its texture back.
    controller->StopRendering("ball", display);
    EXPECT_TRUE(data->enabled);
    h.Step(2);
    EXPECT_FALSE(data->enabled);
    EXPECT_FALSE(data->renderTexture);
    // The camera's idle placeholder goes back with the controller; nothing stays taken.
    EXPECT_EQ(engine::RenderTexture::PoolInUse(), 1u);
    engine::DestroyImmediate(controller->GetSceneObject());
    EXPECT_EQ(engine::RenderTexture::PoolInUse(), 0u);
}

TEST(PreviewRenderer, ObjectsArePlacedApartAndAMissingMainCameraIsNoCrash) {
    engine::testing::Harness h;
    auto model = Model("Ball");
    auto* controller = UI::Renderer3DController::GetOrCreate3DRenderer("Placed", true, false, false);
    auto* first = controller->GetOrCreateRendererFor("a", model.get(), {64, 64});
    auto* second = controller->GetOrCreateRendererFor("b", model.get(), {64, 64});
    // Records of one controller stand 50 units apart along x, and the controller's index sets the
    // row: an index of 2 would put y at 200 + 50 * 2 = 300.
    EXPECT_FLOAT_EQ(first->GetPosition().x, 250.f);
    EXPECT_FLOAT_EQ(second->GetPosition().x, 300.f);
    EXPECT_FLOAT_EQ(first->GetPosition().y, 200.f + 50.f * float(controller->rendererIndex));
    EXPECT_FLOAT_EQ(first->GetPosition().z, -210.f);
    // The scene has no main camera; the controller logs that and still places both objects.
    EXPECT_TRUE(h.ConsoleHas("no main camera"));
}

engine::RawImage& Display(const std::string& name, engine::Vector2 at = {0, 0}) {
    auto& rect = engine::RectTransform::Create(name);
    rect.anchoredPosition = at;
    return rect.GetSceneObject().AddComponent<engine::RawImage>();
}

TEST(PreviewRenderer, WithoutAnIdTheSameTemplateAndSettingsObjectShareARecord) {
    engine::testing::Harness h;
    auto ball = Model("Ball");
    auto flag = Model("Flag");
    auto shared = std::make_shared<UI::CameraSettings>();
    auto* controller = UI::Renderer3DController::GetOrCreate3DRenderer("Previews", true, false, false);
    UI::RenderObjectData* first = controller->GetOrCreateRendererFor(ball.get(), {64, 64}, shared);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->id.empty());
    // Ids made by the controller are numbers in text form; std::stoi throws if the text does not
    // start with one.
    EXPECT_LT(std::stoi(first->id), 999999);
    EXPECT_EQ(controller->GetRenderer(first->id), first);

    struct Case {
        const char* what;
        engine::Template* object;
        std::shared_ptr<UI::CameraSettings> settings;
        bool forceCreate;
        bool reused;
    };
    // Settings are compared by object and not by content, so the second case, with equal values in
    // another object, makes a new record. The cases share one controller, and the records they
    // make add up.
    const Case cases[] = {
        {"same template, same settings object", ball.get(), shared, false, true},
        {"an equal but other settings object", ball.get(), std::make_shared<UI::CameraSettings>(), false, false},
        {"no settings object", ball.get(), nullptr, false, false},
        {"another template", flag.get(), shared, false, false},
        {"creation forced", ball.get(), shared, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UI::RenderObjectData* got = controller->GetOrCreateRendererFor(c.object, {64, 64}, c.forceCreate, c.settings);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got == first, c.reused);
        if (!c.reused) {
            EXPECT_NE(got->id, first->id);
        }
    }
    // The first record and the four cases that did not reuse it.
    EXPECT_EQ(controller->GetAllRenderers().size(), 5u);
    // A controller set up without reuse makes a record at every request.
    controller->SetupRenderer(false, false, false);
    EXPECT_NE(controller->GetOrCreateRendererFor(ball.get(), {64, 64}, shared), first);
    EXPECT_EQ(controller->GetOrCreateRendererFor(nullptr, {64, 64}, shared), nullptr);
    // Only the request without reuse added a record; the one with a null template added none.
    EXPECT_EQ(controller->GetAllRenderers().size(), 6u);
}

TEST(PreviewRenderer, StartingWithATemplateMakesShowsAndNamesTheRecord) {
    engine::testing::Harness h;
    auto ball = Model("Ball");
    auto settings = std::make_shared<UI::CameraSettings>();
    auto* controller = UI::Renderer3DController::GetOrCreate3DRenderer("Previews", true, false, false);
    auto& shop = Display("shop");
    auto& home = Display("home");

    const std::string id = controller->StartRenderingWithID(ball.get(), {200, 200}, shop, false, settings);
    UI::RenderObjectData* data = controller->GetRenderer(id);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(shop.texture.Get(), data->renderTexture.Get());
    EXPECT_EQ(data->renderTexture->Width(), 256);
    // A second display of the same template and settings shares the record and its texture.
    EXPECT_EQ(controller->StartRendering(ball.get(), {200, 200}, home, false, settings), data);
    EXPECT_EQ(home.texture.Get(), data->renderTexture.Get());
    EXPECT_EQ(data->displayRects.size(), 2u);
    EXPECT_EQ(controller->StartRenderingWithID(nullptr, {200, 200}, home, false, settings), "");

    auto* named = controller->StartRendering("ball", ball.get(), {64, 64}, home, false);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(controller->GetRenderer("ball"), named);
    EXPECT_EQ(home.texture.Get(), named->renderTexture.Get());

    // Stopping shop clears its texture and leaves one display on the list, so the record is still
    // enabled two frames later.
    controller->StopRendering(data, shop);
    EXPECT_FALSE(shop.texture);
    EXPECT_EQ(data->displayRects.size(), 1u) << "the home display still shows it";
    h.Step(2);
    EXPECT_TRUE(data->enabled);
}

// A record handed back (a shop item keeps one per status) takes its id over again, the one
// registered there is disabled and gives its texture back, and the record shown again gets
// a texture of its own instead of a blank display.
TEST(PreviewRenderer, ARecordHandedBackTakesItsIdOverAndGetsATextureAgain) {
    engine::testing::Harness h;
    auto locked = Model("Locked");
    auto unlocked = Model("Unlocked");
    auto* controller = UI::Renderer3DController::GetOrCreate3DRenderer("Previews", true, false, false);
    auto& display = Display("cell");
    controller->renderCamera();  // its idle texture is taken once, before the counting
    // Held by a shared pointer, because another record takes the id below and the replaced one
    // must still be there to look at and to hand back.
    std::shared_ptr<UI::RenderObjectData> before =
        controller->GetOrCreateRendererFor("ball_3", locked.get(), {100, 100})->shared_from_this();
    const size_t oneTexture = engine::RenderTexture::PoolInUse();

    // Forced creation under a taken id replaces the registered record even though reuse is on.
    UI::RenderObjectData* after = controller->GetOrCreateRendererFor("ball_3", unlocked.get(), {100, 100}, true, nullptr);
    ASSERT_NE(after, before.get());
    EXPECT_EQ(controller->GetRenderer("ball_3"), after);
    EXPECT_FALSE(before->enabled);
    EXPECT_FALSE(before->object3D->ActiveSelf());
    EXPECT_FALSE(before->renderTexture);
    EXPECT_EQ(engine::RenderTexture::PoolInUse(), oneTexture) << "the replaced record's texture went back";

    controller->StartRendering(before.get(), display);
    EXPECT_EQ(controller->GetRenderer("ball_3"), before.get());
    EXPECT_FALSE(after->enabled);
    EXPECT_TRUE(before->enabled);
    EXPECT_TRUE(before->object3D->ActiveSelf());
    ASSERT_TRUE(before->renderTexture);
    EXPECT_EQ(display.texture.Get(), before->renderTexture.Get());
    EXPECT_EQ(before->renderTexture->Width(), 128) << "sized for the display";

    // Shown again by id after its last display went: a texture again, not a blank display.
    controller->StopRendering("ball_3", display);
    h.Step(2);
    ASSERT_FALSE(before->enabled);
    controller->StartRendering("ball_3", display);
    EXPECT_TRUE(before->renderTexture);
    EXPECT_EQ(display.texture.Get(), before->renderTexture.Get());

    // A record that no controller made cannot be registered; nothing changes.
    UI::RenderObjectData loose;
    loose.id = "ball_3";
    controller->StartRendering(&loose, display);
    EXPECT_EQ(controller->GetRenderer("ball_3"), before.get());
}

// With destruction on, the last display gone takes the copy and the id away a frame later;
// a record forced in under that id meanwhile, not shown yet, is not taken with it.
TEST(PreviewRenderer, TheLastDisplayGoneDestroysTheObjectButNotOneThatTookItsIdSince) {
    engine::testing::Harness h;
    auto ball = Model("Ball");
    auto* controller = UI::Renderer3DController::GetOrCreate3DRenderer("Previews", true, true, false);
    auto& display = Display("cell");
    UI::RenderObjectData* first = controller->StartRendering("ball", ball.get(), {64, 64}, display, false);
    ASSERT_NE(first, nullptr);
    // The Ref reads as false once the scene object is destroyed, which a raw pointer could not
    // show.
    engine::Ref<engine::SceneObject> copy = first->object3D;
    controller->StopRendering("ball", display);
    h.Step(2);
    EXPECT_FALSE(copy);
    EXPECT_EQ(controller->GetRenderer("ball"), nullptr);

    // These three calls fall in one frame: the stop leaves its clean-up for a later frame, and the
    // id has a new owner before that runs. The clean-up therefore has to go by the record and not
    // by the id alone.
    controller->StartRendering("ball", ball.get(), {64, 64}, display, false);
    controller->StopRendering("ball", display);
    UI::RenderObjectData* newer = controller->GetOrCreateRendererFor("ball", ball.get(), {64, 64}, true, nullptr);
    h.Step(2);
    EXPECT_EQ(controller->GetRenderer("ball"), newer);
    ASSERT_TRUE(newer->object3D);
    EXPECT_TRUE(newer->enabled);
    // Two children also mean that the stopped record's copy is gone, although its id now belongs
    // to another record.
    EXPECT_EQ(controller->GetSceneObject().GetTransform().ChildCount(), 2u) << "the camera and one copy";
}

TEST(PreviewRenderer, OnlyShownTexturedObjectsOnScreenAreActive) {
    engine::testing::Harness h;
    auto ball = Model("Ball");
    auto* controller = UI::Renderer3DController::GetOrCreate3DRenderer("Previews", true, false, true);
    auto& onScreen = Display("on", {50, 50});
    auto& offScreen = Display("off", {-5000, -5000});
    controller->StartRendering("seen", ball.get(), {64, 64}, onScreen, false);
    controller->StartRendering("hidden", ball.get(), {64, 64}, offScreen, false);
    // Made but never given a display, and disabled by hand, so it appears in the full list only.
    controller->GetOrCreateRendererFor("idle", ball.get(), {64, 64})->Disable();

    auto ids = [](const std::vector<UI::RenderObjectData*>& list) {
        std::vector<std::string> out;
        for (auto* data : list) out.push_back(data->id);
        return out;
    };
    // The lists come sorted by id, not in order of creation, which was seen, hidden, idle.
    EXPECT_EQ(ids(controller->GetAllRenderers()), (std::vector<std::string>{"hidden", "idle", "seen"}));
    EXPECT_EQ(ids(controller->GetActiveRenderers()), (std::vector<std::string>{"seen"}));
    // With the third flag off, a display at -5000, -5000 counts as shown like one on screen.
    controller->SetupRenderer(true, false, false);
    EXPECT_EQ(ids(controller->GetActiveRenderers()), (std::vector<std::string>{"hidden", "seen"}));
}

TEST(PreviewRenderer, CameraSettingsFromOlderFilesTakeTheDefaults) {
    engine::testing::Harness h;
    engine::reflect::LoadContext ctx;
    struct Case {
        const char* json;
        float fieldOfView;
        float offsetZ;
    };
    // Without the initialized flag the values in the file are passed over: a field of view of 30
    // becomes 45 and an offset z of -8 becomes -5. With the flag they are kept.
    const Case cases[] = {
        {R"({"fieldOfView": 30, "offset": [0, 1, -8]})", 45.f, -5.f},
        {R"({"initialized": true, "fieldOfView": 30, "offset": [0, 1, -8]})", 30.f, -8.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        UI::CameraSettings settings;
        engine::reflect::ReadValue(nlohmann::json::parse(c.json), settings, ctx);
        EXPECT_TRUE(settings.initialized);
        EXPECT_FLOAT_EQ(settings.fieldOfView, c.fieldOfView);
        EXPECT_FLOAT_EQ(settings.offset.z, c.offsetZ);
    }
    // Shared settings are read into the object already held, so records that point at it
    // see the change; a null in the file drops it.
    auto held = std::make_shared<UI::CameraSettings>();
    // Kept as a plain address to compare with after reading, since held itself could be pointed at
    // a new object.
    auto* before = held.get();
    engine::reflect::ReadValue(nlohmann::json::parse(R"({"initialized": true, "orthographicSize": 2})"), held, ctx);
    EXPECT_EQ(held.get(), before);
    EXPECT_FLOAT_EQ(held->orthographicSize, 2.f);
    engine::reflect::ReadValue(nlohmann::json(nullptr), held, ctx);
    EXPECT_EQ(held, nullptr);
}

TEST(ShopRenderer, AContainerHoldsTheModelAndTheShopRemovesItsRendererAtStart) {
    engine::testing::Harness h;
    auto model = Model("Ball");
    auto stage = Model("Pedestal", R"(, {"id": 2, "name": "Holder", "parent": 1, "transform": {"position": [0, 1, 0]}})");
    auto* controller = Shop::ShopRendererController::GetOrCreateRenderer("Stage", true, false, true);
    // The cast gives null if the shop's controller made a plain record instead of its own kind.
    auto* item = dynamic_cast<Shop::ShopSpecificRenderItem*>(
        controller->GetOrCreateRendererFor("ball", model.get(), stage.get(), {64, 64}, false, nullptr));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->container);
    // The container is the root, so disabling the record switches the container off, and the model
    // under it goes with it.
    EXPECT_EQ(item->rootObject(), item->container.Get());
    // This stage has an object called Holder, but no container component points at it, so the
    // model hangs directly under the container's root.
    EXPECT_EQ(item->object3D->GetTransform().Parent(), &item->container->GetTransform());
    item->Disable();
    EXPECT_FALSE(item->container->ActiveSelf());
    // Through the base's own operation a shop record is made too, without container.
    EXPECT_NE(dynamic_cast<Shop::ShopSpecificRenderItem*>(controller->GetOrCreateRendererFor("plain", model.get(), {8, 8})),
              nullptr);

    ShopWorld world;
    world.Init();
    h.Step();
    EXPECT_EQ(engine::SceneObject::Find("ShopRenderer"), nullptr);
}

// A stage whose holder point, named by its container component, is where the model stands.
std::unique_ptr<engine::Template> Stage(const std::string& name) {
    // Ref 3 is the id of the component on Holder, so the container component on Box names a point
    // on its sibling object. Both objects have the root, id 1, as parent.
    return Model(name, R"(, {"id": 2, "name": "Holder", "parent": 1,
        "transform": {"position": [0, 1, 0]}, "components": [{"type": "engine.Transform", "id": 3}]},
        {"id": 4, "name": "Box", "parent": 1, "components": [
            {"type": "Velkor.ZUL.Shop.Shop3DItemContainer", "id": 5, "fields": {"holder": {"ref": 3}}}]})");
}

TEST(ShopRenderer, WithoutAnIdTheSameModelContainerAndSettingsShareARecord) {
    engine::testing::Harness h;
    auto ball = Model("Ball");
    auto pedestal = Stage("Pedestal");
    auto podium = Stage("Podium");
    auto shared = std::make_shared<UI::CameraSettings>();
    auto* controller = Shop::ShopRendererController::GetOrCreateRenderer("Shop previews", true, false, false);
    auto* first = dynamic_cast<Shop::ShopSpecificRenderItem*>(
        controller->GetOrCreateRendererFor(ball.get(), pedestal.get(), {64, 64}, shared));
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->container);
    EXPECT_EQ(first->container->Name(), first->id + " Container");
    // The model stands at the holder point the container names, one unit above the stage.
    EXPECT_EQ(first->object3D->GetTransform().Parent()->GetSceneObject().Name(), "Holder");
    // The difference is the holder's own offset of 1, wherever the controller has placed the
    // record.
    EXPECT_FLOAT_EQ(first->object3D->GetTransform().Position().y - first->container->GetTransform().Position().y, 1.f);

    struct Case {
        const char* what;
        engine::Template* container;
        std::shared_ptr<UI::CameraSettings> settings;
        bool forceCreate;
        bool reused;
    };
    // The container template counts as a third part of the match, and a request without one does
    // not match a record that has one.
    const Case cases[] = {
        {"same model, container and settings", pedestal.get(), shared, false, true},
        {"another container", podium.get(), shared, false, false},
        {"no container", nullptr, shared, false, false},
        {"no settings object", pedestal.get(), nullptr, false, false},
        {"creation forced", pedestal.get(), shared, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* got = controller->GetOrCreateRendererFor(ball.get(), c.container, {64, 64}, c.forceCreate, c.settings);
        ASSERT_NE(dynamic_cast<Shop::ShopSpecificRenderItem*>(got), nullptr);
        EXPECT_EQ(got == first, c.reused);
    }
    // Null settings match any here, unlike in GetOrCreateRendererFor above, where a request
    // without a settings object made a new record. Three records fit the ball and the pedestal by
    // now, so the test checks only the container template.
    Shop::ShopSpecificRenderItem* any = controller->GetRendererFor(ball.get(), pedestal.get(), nullptr);
    ASSERT_NE(any, nullptr) << "any settings match";
    EXPECT_EQ(any->containerTemplate.Get(), pedestal.get());
    // The podium record exists, but with the shared settings, so a fresh settings object finds
    // nothing.
    EXPECT_EQ(controller->GetRendererFor(ball.get(), podium.get(), std::make_shared<UI::CameraSettings>()), nullptr);
    // The id-based request without a forced flag follows the controller's reuse flag.
    auto* named = controller->GetOrCreateRendererFor("ball", ball.get(), pedestal.get(), {64, 64});
    EXPECT_EQ(controller->GetOrCreateRendererFor("ball", ball.get(), pedestal.get(), {64, 64}), named);
    controller->SetupRenderer(false, false, false);
    EXPECT_NE(controller->GetOrCreateRendererFor("ball", ball.get(), pedestal.get(), {64, 64}), named);
    EXPECT_EQ(controller->CreateRendererFor("x", nullptr, pedestal.get(), shared, {64, 64}), nullptr)
        << "a container alone is no preview";
}

}  // namespace
}  // namespace shop_test
