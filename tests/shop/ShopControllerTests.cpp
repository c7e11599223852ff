/*
 * Starts a shop over a small stored state and checks the rules for locking, unlocking and
 * selecting items, and how changes are reported. The call to world.Init() runs the shop's start,
 * so whatever should shape it, such as stored keys, listeners or extra categories, has to be in
 * place before that call. A change can show up in several places: the item's status, the store,
 * the counter text, the shop's own events, the event dispatcher and the ads properties. The
 * fixture collects some of these reports so that tests can check that they came once.
 */
#include <gtest/gtest.h>

#include "ShopFixture.h"
#include "engine/ui/Image.h"
#include "framework/events/EventDispatcher.h"

namespace shop_test {
namespace {

using Velkor::Tools::EventDispatcher;
using Status = Shop::ShopItemStatus;

struct ShopStart : ::testing::Test {
    ShopWorld world;
    std::vector<std::string> selected, notified;
    int cellsFilled = 0, cellsFilledNotified = 0;
    std::shared_ptr<Velkor::Tools::ListenerRef> listener_ = std::make_shared<Velkor::Tools::ListenerRef>();
    // Listeners are added before Init(), which the tests call themselves, so the reports made
    // during the start are caught too.
    void SetUp() override {
        EventDispatcher::Listen<std::string>(listener_, Shop::ShopController::SHOP_ITEM_SELECTED_NOTIFICATION,
                                             [this](std::string id) { notified.push_back(id); });
        world.shop->OnItemSelected.AddListener([this](const std::string& id) { selected.push_back(id); });
        world.shop->OnShopCellsCreated.Subscribe([this] { ++cellsFilled; });
        EventDispatcher::Listen<int>(listener_, Shop::ShopController::SHOP_CELLS_FILLED_NOTIFICATION,
                                     [this](int) { ++cellsFilledNotified; });
    }
};

TEST_F(ShopStart, AFreshStartUnlocksAndSelectsTheFirstSkinAndReportsItOnce) {
    world.Init();
    EXPECT_EQ(world.Item("ball_0").status(), Status::Selected);
    EXPECT_TRUE(StoredUnlocked("ball_0"));
    EXPECT_EQ(Shop::ShopStore::GetString("VelkorShopSelectedItem-main"), "ball_0");
    // The shop's own event and the dispatcher carry the same id by separate routes, and each must
    // report once.
    EXPECT_EQ(selected, std::vector<std::string>{"ball_0"});
    EXPECT_EQ(notified, std::vector<std::string>{"ball_0"});
    EXPECT_EQ(cellsFilled, 1);
    EXPECT_EQ(cellsFilledNotified, 1);
    EXPECT_EQ(world.canvas->NbItemsUnlockedText->text, "1/8");
    bool property = false;
    for (const auto& p : AdsTesting::Received().properties)
        property |= p.name == "shop item Main" && p.value == "string:ball_0";
    EXPECT_TRUE(property);
    EXPECT_TRUE(world.shop->IsInitialized());
    for (const auto& row : GameLikeItems()) {
        if (row.id == "ball_0") continue;
        EXPECT_EQ(world.Item(row.id).status(), Status::Locked) << row.id;
    }
}

TEST_F(ShopStart, EachPageShowsItsOwnItemsInCellsNamedAfterThem) {
    world.Init();
    ASSERT_EQ(world.Pages().NumberOfPages(), 4);
    EXPECT_EQ(world.Cell("ball_4").GetSceneObject().Name(), "ball_4");
    // ball_4 belongs to the second page, so its cell must hang under that page's holder and not
    // the first one's.
    EXPECT_EQ(world.Cell("ball_4").GetSceneObject().GetTransform().Parent(),
              world.shop->categories.front().pages[1].cellsHolder.Get());
    EXPECT_TRUE(world.Cell("ball_0").SelectedUIHolder->ActiveSelf());
    EXPECT_FALSE(world.Cell("ball_1").SelectedUIHolder->ActiveSelf());
    // A second build reuses every cell.
    auto* before = &world.Cell("ball_1");
    world.shop->CreateItemsUI(false);
    EXPECT_EQ(&world.Cell("ball_1"), before);
}

// A stored selection that cannot stand falls back to the category's default item.
TEST(ShopRestart, AStoredSelectionThatCannotStandSelectsTheDefault) {
    // Stored and unlocked stands; stored but still locked, or an id that no item has, falls back
    // to ball_0.
    struct Case {
        const char* stored;
        bool unlockIt;
        const char* expected;
    } cases[] = {{"ball_2", true, "ball_2"}, {"ball_2", false, "ball_0"}, {"no_such_ball", false, "ball_0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        ShopWorld world;
        // Written after the world exists and before Init(), where the stored selection takes
        // effect.
        Shop::ShopStore::SetString("VelkorShopSelectedItem-main", c.stored);
        if (c.unlockIt) Shop::ShopStore::SetBool("VelkorShopItemUnlocked-ball_2", true);
        world.Init();
        ASSERT_NE(world.shop->GetSelectedItem(), nullptr);
        EXPECT_EQ(world.shop->GetSelectedItem()->id, c.expected);
        // The fallback is written back too, so the id that cannot stand does not stay in the
        // store.
        EXPECT_EQ(Shop::ShopStore::GetString("VelkorShopSelectedItem-main"), c.expected);
    }
}

TEST_F(ShopStart, SelectingMovesTheSelectionOnlyToUnlockedItems) {
    world.Init();
    // Drops the selection of ball_0 made by the start, so the list holds only what this test does.
    selected.clear();
    world.H().ClearConsole();
    EXPECT_FALSE(world.shop->SelectItem(&world.Item("ball_1")));
    EXPECT_TRUE(world.H().ConsoleHas("Item `ball_1' is not unlocked: Can not select"));
    // An unknown id is refused like a locked item, and neither sends an event.
    EXPECT_FALSE(world.shop->SelectItem(std::string("no_such_ball")));
    EXPECT_TRUE(selected.empty());

    ASSERT_TRUE(world.Item("ball_1").Unlock(true));
    EXPECT_TRUE(world.shop->SelectItem(std::string("ball_1")));
    EXPECT_TRUE(world.H().ConsoleHas("Selected item: ball_1"));
    EXPECT_EQ(world.Item("ball_1").status(), Status::Selected);
    EXPECT_EQ(world.Item("ball_0").status(), Status::Unlocked);
    EXPECT_FALSE(world.shop->IsItemUnlocked(&world.Item("ball_1")));  // a selected item answers false
    EXPECT_EQ(Shop::ShopStore::GetString("VelkorShopSelectedItem-main"), "ball_1");
    EXPECT_FALSE(world.Item("ball_1").IsNewlyUnlocked());  // selecting clears the badge
    // The same selection again changes and sends nothing.
    EXPECT_TRUE(world.shop->SelectItem(std::string("ball_1")));
    // Selecting the selected item counts as success, yet the list still holds ball_1 once.
    EXPECT_EQ(selected, std::vector<std::string>{"ball_1"});
}

TEST_F(ShopStart, AnUnlockIsReportedOnceAndALockGivesTheSelectionBack) {
    world.Init();
    auto& received = AdsTesting::Received();
    // Drops what the start sent, so the count below covers ball_5 alone.
    received.events.clear();
    std::vector<std::string> unlocked;
    world.shop->OnItemUnlocked.AddListener([&](const std::string& id) { unlocked.push_back(id); });
    EXPECT_TRUE(world.Item("ball_5").Unlock(false));
    // A second unlock also answers true, but it logs a message and sends no second event, so the
    // count stays at 1.
    EXPECT_TRUE(world.Item("ball_5").Unlock(false));
    EXPECT_TRUE(world.H().ConsoleHas("Item already unlockedball_5"));
    EXPECT_EQ(received.Count("shop unlocked item"), 1);
    EXPECT_EQ(received.Last("shop unlocked item")->Text("item"), "ball_5");
    EXPECT_EQ(received.properties.back().name, "nb items unlocked");
    EXPECT_EQ(received.properties.back().value, "int:2");
    EXPECT_EQ(unlocked, std::vector<std::string>{"ball_5"});
    EXPECT_EQ(world.canvas->NbItemsUnlockedText->text, "2/8");

    EXPECT_TRUE(world.Item("ball_6").Lock());  // already locked
    EXPECT_TRUE(world.H().ConsoleHas("Item already lockedball_6"));
    ASSERT_TRUE(world.shop->SelectItem(&world.Item("ball_5")));
    // Locking the selected item clears its stored flag, and the selection returns to the default,
    // so the shop is not left with a locked item selected.
    EXPECT_TRUE(world.Item("ball_5").Lock());
    EXPECT_FALSE(StoredUnlocked("ball_5"));
    EXPECT_EQ(world.shop->GetSelectedItem()->id, "ball_0");
}

TEST(ShopCategoryKeys, NamesBecomeLowerCaseKeysWithUnderscores) {
    // The key ends the name under which the category's selection is stored: My Balls is kept under
    // VelkorShopSelectedItem-my_balls.
    EXPECT_EQ(Shop::ShopCategory("Main", nullptr).saveKey, "main");
    EXPECT_EQ(Shop::ShopCategory("My Balls", nullptr).saveKey, "my_balls");
}

}  // namespace
}  // namespace shop_test

#include "shop/views/ShopCategoryToggleButton.h"

namespace shop_test {
namespace {

TEST(ShopCategories, TwoCategoriesGetTwoTabsAndSwitchingRaisesTheirPage) {
    ShopWorld world;
    auto& view = *world.shop->categories.front().template_;
    auto& row = engine::RectTransform::Create("tabs", &view.GetSceneObject());
    view.togglesBG = &row.GetSceneObject();
    view.togglesHolder = &row;
    auto& tab = engine::RectTransform::Create("tab", &engine::SceneObject::Create("tabTemplates")).GetSceneObject();
    view.toggleButtonTemplate = &tab.AddComponent<Shop::ShopCategoryToggleButton>();
    // Red has no green part, so the green channel tells the tabs apart below: 0 for the selected
    // look, 1 for the other.
    view.toggleButtonTemplate->LogoSelectedMat = {1, 0, 0};
    view.toggleButtonTemplate->LogoImg = &tab.AddComponent<engine::Image>();
    world.shop->useCategories = true;
    // The second category uses the same view template and a copy of the first one's pages; it must
    // be pushed before Init() for its tab to be there.
    Shop::ShopCategory second("My Balls", world.shop->categories.front().template_);
    second.pages = world.shop->categories.front().pages;
    world.shop->categories.push_back(second);
    // The only item moved over, so the start selects it as that category's default.
    world.Item("ball_7").categoryName = "My Balls";
    world.Init();

    auto& mainView = *world.shop->categories[0].instance;
    ASSERT_EQ(mainView.togglesHolder->ChildCount(), 2u);
    auto* first = mainView.togglesHolder->GetChild(0)->GetSceneObject().GetComponent<Shop::ShopCategoryToggleButton>();
    auto* other = mainView.togglesHolder->GetChild(1)->GetSceneObject().GetComponent<Shop::ShopCategoryToggleButton>();
    EXPECT_EQ(first->LogoImg->color.g, 0.f);  // the shown category's tab in its selected look
    EXPECT_EQ(other->LogoImg->color.g, 1.f);
    EXPECT_EQ(Shop::ShopStore::GetString("VelkorShopSelectedItem-my_balls"), "ball_7");

    std::vector<int> categories, pages;
    world.shop->OnShopCategoryChange.AddListener([&](int i) { categories.push_back(i); });
    world.shop->OnShopPageChange.AddListener([&](int i) { pages.push_back(i); });
    other->OnClick();
    EXPECT_EQ(world.shop->GetActiveCategory()->name, "My Balls");
    EXPECT_EQ(categories, std::vector<int>{1});
    ASSERT_FALSE(pages.empty());
    // The switch also reports a page, and the last one reported is the new category's first.
    EXPECT_EQ(pages.back(), 0);
    // The view left behind is switched off, so the two categories do not show on top of each
    // other.
    EXPECT_FALSE(mainView.GetSceneObject().ActiveSelf());
}

}  // namespace
}  // namespace shop_test
