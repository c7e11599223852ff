/*
 * Builds small canvases, collects them into UiBatch and checks the resulting quads: their number,
 * order, corners, uv and alpha. The first test reads one collection directly. The others go
 * through CachedBatch, which clears and collects again after each change, so that a tree kept from
 * the previous collection would show up as a stale quad. Positions are mostly compared with an
 * earlier collection instead of fixed coordinates.
 */
#include "UiFixture.h"
#include "engine/render/UiBatch.h"
#include "engine/ui/CanvasBatcher.h"
#include "engine/ui/CanvasGroup.h"

using namespace engine;
using uitest::UiFixture;

namespace {

TEST_F(UiFixture, BatchCarriesQuadsInDrawOrderWithGroupAlphaAndFill) {
    auto& panel = Full("Panel", Root());
    panel.GetSceneObject().AddComponent<CanvasGroup>().alpha = 0.5f;
    Image& back = ImageOn(Full("Back", panel.GetSceneObject()));
    back.color = {1, 0, 0, 0.8f};
    Image& bar = ImageOn(MakeRect("Bar", panel.GetSceneObject(), {200, 20}));
    bar.type = ImageType::Filled;
    bar.fillAmount = 0.25f;
    UiBatch::Clear();
    CanvasBatcher::Collect();
    ASSERT_EQ(UiBatch::Canvases().size(), 1u);
    const auto& quads = UiBatch::Canvases()[0].quads;
    // The panel has a group but no image, so only Back and Bar give quads, in the order they were
    // added.
    ASSERT_EQ(quads.size(), 2u);
    // The image's own alpha times the group's: 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(quads[0].color.a, 0.4f);
    EXPECT_NEAR(quads[0].corners[2].x, 1000, 1e-3);
    // A quarter of the bar from its left edge, with the uv cut to match.
    EXPECT_NEAR(quads[1].corners[0].x, 400, 1e-3);
    // The bar is 200 wide and starts at 400, so a quarter of it ends at 400 + 50 = 450.
    EXPECT_NEAR(quads[1].corners[3].x, 450, 1e-3);
    EXPECT_NEAR(quads[1].uv.width, 0.25f, 1e-6);
}

// The batcher keeps each canvas's tree between frames; whatever changes the tree or a pose
// must still show in the next collection.
struct CachedBatch : UiFixture {
    std::vector<UiQuad> Collect() {
        UiBatch::Clear();
        CanvasBatcher::Collect();
        // The quads are returned as a copy, so a result stays valid after the next call clears the
        // batch. No canvas at all counts as no quads.
        return UiBatch::Canvases().empty() ? std::vector<UiQuad>{} : UiBatch::Canvases()[0].quads;
    }
};

TEST_F(CachedBatch, ChangesBetweenCollectionsShowInTheNext) {
    auto& panel = MakeRect("Panel", Root(), {400, 400});
    auto& group = panel.GetSceneObject().AddComponent<CanvasGroup>();
    auto& tile = MakeRect("Tile", panel.GetSceneObject(), {100, 100});
    ImageOn(tile);
    ASSERT_EQ(Collect().size(), 1u);
    const float x = Collect()[0].corners[0].x;

    panel.anchoredPosition.x += 50;  // a layout field, read afresh by every collection
    EXPECT_NEAR(Collect()[0].corners[0].x, x + 50, 1e-3);

    group.alpha = 0.f;
    EXPECT_TRUE(Collect().empty()) << "nothing is made for a fully faded group";
    group.alpha = 0.5f;
    ASSERT_EQ(Collect().size(), 1u);
    EXPECT_FLOAT_EQ(Collect()[0].color.a, 0.5f);

    auto& extra = MakeRect("Extra", panel.GetSceneObject(), {10, 10});
    ImageOn(extra);
    EXPECT_EQ(Collect().size(), 2u) << "an object added since the last frame";
    // Two ways to hide are checked in turn: deactivating the whole object leaves the tile's quad,
    // then disabling just the tile's image leaves none.
    extra.GetSceneObject().SetActive(false);
    EXPECT_EQ(Collect().size(), 1u);
    tile.GetSceneObject().GetComponent<Image>()->SetEnabled(false);
    EXPECT_TRUE(Collect().empty());
}

TEST_F(CachedBatch, AMovedParentOrANewParentMovesTheQuads) {
    auto& left = MakeRect("Left", Root(), {200, 200}, {-300, 0});
    auto& right = MakeRect("Right", Root(), {200, 200}, {300, 0});
    auto& tile = MakeRect("Tile", left.GetSceneObject(), {100, 100});
    ImageOn(tile);
    const float x = Collect()[0].corners[0].x;
    left.GetSceneObject().GetTransform().SetLocalScale({2, 2, 1});
    // The tile's left edge lies 50 from its parent's centre; doubled about that centre it lies 100
    // away, so it moves 50 to the left.
    EXPECT_NEAR(Collect()[0].corners[0].x, x - 50, 1e-3) << "the child's world matrix follows its parent's scale";
    left.GetSceneObject().GetTransform().SetLocalScale({1, 1, 1});
    // Passing false keeps the local pose, so the tile moves with the change of parent, from -300
    // to 300, a shift of 600.
    tile.GetSceneObject().SetParent(&right.GetSceneObject(), false);
    EXPECT_NEAR(Collect()[0].corners[0].x, x + 600, 1e-3);
}

// A group that ignores its parents starts the alpha afresh, as the raycasts see it.
TEST_F(CachedBatch, AGroupIgnoringItsParentsStartsTheAlphaAfresh) {
    auto& outer = MakeRect("Outer", Root(), {400, 400});
    outer.GetSceneObject().AddComponent<CanvasGroup>().alpha = 0.f;
    auto& inner = MakeRect("Inner", outer.GetSceneObject(), {200, 200});
    auto& own = inner.GetSceneObject().AddComponent<CanvasGroup>();
    own.alpha = 0.8f;
    // Without this the outer alpha of 0 would multiply in and no quad would be made.
    own.ignoreParentGroups = true;
    ImageOn(inner);
    auto quads = Collect();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].color.a, 0.8f);
}

}  // namespace
