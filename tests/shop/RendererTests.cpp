#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ShopFixture.h"
#include "engine/assets/Template.h"
#include "engine/core/Runtime.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "shop/renderers/ShopRendererController.h"

namespace shop_test {
namespace {

namespace UI = Velkor::Tools::UI;

std::unique_ptr<engine::Template> Model(const std::string& name, const std::string& extra = "") {
    auto t = std::make_unique<engine::Template>();
    t->data = nlohmann::json::parse(R"({"objects": [{"id": 1, "name": ")" + name + R"("})" + extra + "]}");
    t->SetName(name);
    return t;
}

TEST(PreviewRenderer, TexturesGrowInPowersOfTwoAndTheDisplaysFollow) {
    engine::testing::Harness h;
    auto model = Model("Ball");
    auto* controller = UI::Renderer3DController::GetOrCreate3DRenderer("Previews", true, false, false);
    UI::RenderObjectData* data = controller->GetOrCreateRendererFor("ball", model.get(), {300, 200});
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(data->renderTexture);
    EXPECT_EQ(data->renderTexture->Width(), 512);
    auto& display = engine::RectTransform::Create("display").GetSceneObject().AddComponent<engine::RawImage>();
    controller->StartRendering("ball", display);
    controller->StartRendering("ball", display);
    EXPECT_EQ(data->displayRects.size(), 1u);
    controller->GetOrCreateRendererFor("ball", model.get(), {400, 400});
    EXPECT_EQ(data->renderTexture->Width(), 512);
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
    EXPECT_FLOAT_EQ(first->GetPosition().x, 250.f);
    EXPECT_FLOAT_EQ(second->GetPosition().x, 300.f);
    EXPECT_FLOAT_EQ(first->GetPosition().y, 200.f + 50.f * float(controller->rendererIndex));
    EXPECT_FLOAT_EQ(first->GetPosition().z, -210.f);
    EXPECT_TRUE(h.ConsoleHas("no main camera"));
}

TEST(ShopRenderer, AContainerHoldsTheModelAndTheShopRemovesItsRendererAtStart) {
    engine::testing::Harness h;
    auto model = Model("Ball");
    auto stage = Model("Pedestal", R"(, {"id": 2, "name": "Holder", "parent": 1, "transform": {"position": [0, 1, 0]}})");
    auto* controller = Shop::ShopRendererController::GetOrCreateRenderer("Stage", true, false, true);
    auto* item = dynamic_cast<Shop::ShopSpecificRenderItem*>(
        controller->GetOrCreateRendererFor("ball", model.get(), stage.get(), {64, 64}, false, nullptr));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->container);
    EXPECT_EQ(item->rootObject(), item->container.Get());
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

}  // namespace
}  // namespace shop_test
