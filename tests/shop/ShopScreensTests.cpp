/*
 * Drives the shop's smaller screen parts through the engine's harness and checks what they show:
 * page colours, page titles, the grid refit, the material palette and the money label. Time moves
 * only when a test steps or advances the harness, which makes fades and frame delays exact. Parts
 * that read their fields on activation are built on inactive objects and switched on afterwards.
 */
#include <gtest/gtest.h>

#include "ShopFixture.h"
#include "engine/core/Runtime.h"
#include "engine/render/Material.h"
#include "engine/ui/GridLayoutGroup.h"
#include "framework/ui/AdjustGridLayoutCellSize.h"
#include "engine/ui/Image.h"
#include "game/basics/InventoryManager.h"
#include "shop/screens/DynamicColorController.h"
#include "shop/screens/SkinShopScreens.h"
#include "shop/views/ShopMaterialPaletteAsset.h"

namespace shop_test {
namespace {

// Compares colours within a thousandth per channel, since a fade ends on computed floats; alpha is
// not looked at.
bool Same(const engine::Color& a, const engine::Color& b) {
    return std::abs(a.r - b.r) < 1e-3f && std::abs(a.g - b.g) < 1e-3f && std::abs(a.b - b.b) < 1e-3f;
}

TEST(PageColours, TurningThePageFadesTheFourTargetsAndAnUnknownPageChangesNothing) {
    ShopWorld world;
    world.Init();
    auto& object = engine::RectTransform::Create("Colours").GetSceneObject();
    auto& colours = object.AddComponent<Shop::DynamicColorController>();
    colours.background = &engine::RectTransform::Create("bg", &object).GetSceneObject().AddComponent<engine::Image>();
    colours.backgroundGradient =
        &engine::RectTransform::Create("gradient", &object).GetSceneObject().AddComponent<engine::Image>();
    engine::Material highlight;
    colours.randomUnlockSelectionMaterial = &highlight;
    const engine::Color red{1, 0, 0}, blue{0, 0, 1}, green{0, 1, 0}, dark{0.1f, 0.1f, 0.1f};
    // Indexed by page, so pages 0 to 2 have colours and page 3 has none.
    colours.pageColors = {red, blue, green};
    colours.pageColorsGradient = {dark, dark, blue};

    // The colour controller was never handed the shop, so the change has to reach it through the
    // event.
    world.shop->OnShopPageChangeEvent(2);
    // The checks bracket the fade: unfinished after 0.25 seconds, complete by 0.55.
    world.H().Advance(0.25);
    EXPECT_FALSE(Same(colours.background->color, green));
    world.H().Advance(0.3);
    EXPECT_TRUE(Same(colours.background->color, green));
    EXPECT_TRUE(Same(colours.backgroundGradient->color, blue));
    EXPECT_TRUE(Same(highlight.color, green));

    world.shop->OnShopPageChangeEvent(3);
    world.shop->OnShopPageChangeEvent(-1);  // raised as page 0 by the game's shop
    world.H().Advance(0.6);
    // Page 3 has no entry, and -1 arrives as page 0, so the final colour is the first one, red.
    EXPECT_TRUE(Same(colours.background->color, red));
}

TEST(PageTitles, EachPageHasItsTitleAndOthersNone) {
    std::string term;
    const char* titles[] = {"经典款", "运动款", "稀有款", "珍藏款"};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(Shop::ShopPageTitleLocalize::GetTermFromPageIndex(i, term));
        EXPECT_EQ(term, titles[i]);
    }
    engine::testing::Harness h;
    // An index past the last title returns false and logs; the harness is created just before, to
    // capture that message.
    EXPECT_FALSE(Shop::ShopPageTitleLocalize::GetTermFromPageIndex(4, term));
    EXPECT_TRUE(h.ConsoleHas("Unknown page index for translating title."));
}

// A page of cells is measured again once it has been shown: its grid's fitter is asked two
// frames after the page starts (its size is final by then), and a page destroyed before
// that is left alone.
TEST(PageLayout, ThePagesGridIsFittedAgainTwoFramesAfterItShows) {
    for (bool destroyedEarly : {false, true}) {
        SCOPED_TRACE(destroyedEarly ? "page destroyed after one frame" : "page kept");
        engine::testing::Harness h;
        auto& page = engine::RectTransform::Create("Page").GetSceneObject();
        // Inactive until grid, fitter and page fixer are all attached, so the fixer finds them
        // when it starts.
        page.SetActive(false);
        auto& grid = page.AddComponent<engine::GridLayoutGroup>();
        grid.constraint = engine::GridConstraint::FixedColumnCount;
        auto& fitter = page.AddComponent<Velkor::Tools::AdjustGridLayoutCellSize>();
        fitter.SetEnabled(false);  // so only the page's own request shows
        page.AddComponent<Shop::FixPageLayout>();
        page.SetActive(true);
        // The first step starts the page, so the request is due on the third: two frames later.
        h.Step();
        EXPECT_FALSE(fitter.shouldUpdate);
        if (destroyedEarly) {
            engine::Destroy(page);
            // Runs past the moment the request was due. Nothing is asserted, because the fitter
            // went with the page; getting through these steps is the check.
            h.Step(4);
            continue;
        }
        h.Step();
        EXPECT_FALSE(fitter.shouldUpdate);
        h.Step();
        EXPECT_TRUE(fitter.shouldUpdate);
    }
}

// One material against the 17 expected names is incomplete, and validation then clears materials
// and names together, so the two lists stay in step.
TEST(ShopPalette, APaletteMissingShopMaterialsIsEmptied) {
    engine::testing::Harness h;
    Shop::ShopMaterialPaletteAsset palette;
    engine::Material one;
    palette.AddMaterial("BgMat", &one);
    palette.Validate();
    EXPECT_TRUE(palette.materials.empty());
    EXPECT_TRUE(palette.materialNames.empty());
    EXPECT_EQ(Shop::ShopMaterialPaletteAsset::MaterialNames().size(), 17u);
}

TEST(ShopMoney, TheShopShowsTheWalletAsItChanges) {
    engine::testing::Harness h;
    InventoryManager::SetCoinAmount(40);
    auto& object = engine::RectTransform::Create("Money").GetSceneObject();
    // The label must be assigned before activation, which by itself shows the current amount of
    // 40.
    object.SetActive(false);
    auto& money = object.AddComponent<Shop::ShopViewMoneyDisplay>();
    money.moneyText = &object.AddComponent<engine::Text>();
    object.SetActive(true);
    EXPECT_EQ(money.moneyText->text, "40");
    // Only the wallet is touched here, so the new text proves that the display follows its
    // changes.
    InventoryManager::SetCoinAmount(75);
    EXPECT_EQ(money.moneyText->text, "75");
}

}  // namespace
}  // namespace shop_test
