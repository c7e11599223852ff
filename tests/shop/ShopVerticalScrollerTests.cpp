#include <gtest/gtest.h>

// Kept apart from the shop's other view tests: the grid's header and the text's both define
// the engine's text anchors, so one file cannot include the two.
#include "engine/core/SceneObject.h"
#include "engine/testing/Harness.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "shop/views/ShopVerticalScroller.h"

namespace shop_test {
namespace {

namespace Shop = Velkor::ZUL::Shop;

TEST(ShopVerticalScroller, ItScrollsTheFirstGridBelowItUpAndDownOnly) {
    engine::testing::Harness h;
    auto& root = engine::RectTransform::Create("Scroller");
    root.GetSceneObject().SetActive(false);
    auto& viewport = engine::RectTransform::Create("Viewport", &root.GetSceneObject());
    auto& grid = engine::RectTransform::Create("Grid", &viewport.GetSceneObject());
    grid.GetSceneObject().AddComponent<engine::GridLayoutGroup>();
    auto& later = engine::RectTransform::Create("OtherGrid", &root.GetSceneObject());
    later.GetSceneObject().AddComponent<engine::GridLayoutGroup>();
    auto& scroller = root.GetSceneObject().AddComponent<Shop::ShopVerticalScroller>();
    scroller.horizontal = true;
    scroller.vertical = false;
    root.GetSceneObject().SetActive(true);
    EXPECT_EQ(scroller.content.Get(), &grid);
    EXPECT_EQ(scroller.viewport.Get(), &viewport);
    EXPECT_FALSE(scroller.horizontal);
    EXPECT_TRUE(scroller.vertical);

    // Without a grid the view keeps what it was given and says why it scrolls nothing new.
    auto& bare = engine::RectTransform::Create("Bare");
    bare.GetSceneObject().SetActive(false);
    auto& kept = engine::RectTransform::Create("Kept", &bare.GetSceneObject());
    auto& plain = bare.GetSceneObject().AddComponent<Shop::ShopVerticalScroller>();
    plain.content = &kept;
    bare.GetSceneObject().SetActive(true);
    EXPECT_EQ(plain.content.Get(), &kept);
    EXPECT_FALSE(plain.viewport);
    EXPECT_FALSE(plain.horizontal);
    EXPECT_TRUE(h.ConsoleHas("No grid of cells to scroll under Bare"));
}

}  // namespace
}  // namespace shop_test
