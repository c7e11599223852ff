/*
 * Plays the ball-skin shop through the real scenes: buttons are tapped by scene path, coins are
 * set directly in the inventory, and results are read back from the shop controller, the stored
 * strings and the fade alphas. A test starts its own GameSession, looks up the scene objects it
 * needs, then lets frames or seconds pass between an action and its check, because fades and the
 * reveal of a won skin take time. Two groups of tests share TheShop(); the second group adds the
 * home button's picture and sticker, the channel giveaway, the stored price and the page titles.
 */
#include <gtest/gtest.h>

#include "engine/core/Find.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/PagedRect.h"
#include "game/ball/Ball.h"
#include "game/ball/BallSkinController.h"
#include "game/basics/InventoryManager.h"
#include "shop/items/ShopItem.h"
#include "shop/items/ShopStore.h"
#include "shop/views/ShopViewCanvasReferencer.h"
#include "shop/skins/SubShopController.h"
#include "tests/e2e/support/GameSession.h"

namespace {

namespace Shop = Velkor::ZUL::Shop;

// Dereferences the lookup directly, so call it only after Start() has succeeded and the scene
// holds a shop. The reference belongs to the loaded scene; do not keep it across a restart.
Shop::SubShopController& TheShop() { return *engine::FindObjectOfType<Shop::SubShopController>(true); }

TEST(GameShop, TheShopButtonOpensTheShopAndACoinPurchaseDressesTheBall) {
    e2e::GameSession game;
    ASSERT_TRUE(game.Start());
    auto& h = game.H();
    auto& shop = TheShop();
    // On a fresh start the first item is selected and already written to the store, so the later
    // checks can tell a won skin from the default one.
    ASSERT_EQ(shop.items.size(), 24u);
    ASSERT_NE(shop.GetSelectedItem(), nullptr);
    EXPECT_EQ(shop.GetSelectedItem()->id, "ball_0");
    EXPECT_EQ(Shop::ShopStore::GetString("VelkorShopSelectedItem-main"), "ball_0");
    auto* skin = engine::FindObjectOfType<BallSkinController>();
    ASSERT_NE(skin, nullptr);
    // The ball dresses once every service has started (consent is asked for first).
    ASSERT_TRUE(game.StepUntil([&] { return bool(skin->_currentBallModel); }, 3.0));
    EXPECT_NE(skin->_currentBallModel->Name().find("Ball_0"), std::string::npos);

    ASSERT_TRUE(game.Tap("MainCanvas/HomeButtons/ShopButton"));
    h.Step(3);
    EXPECT_TRUE(shop.IsOpen());
    ASSERT_TRUE(shop.shopViewCanvas->GetSceneObject().ActiveInHierarchy());

    InventoryManager::SetCoinAmount(1000);
    ASSERT_TRUE(game.Tap("Shop/ShopCanvas/CoinButton"));
    // The first price is 200, so 1000 coins become 800. They are taken at the tap itself, before
    // the won skin is known.
    EXPECT_EQ(InventoryManager::CoinAmount(), 800);
    // The selection is read only after 3.2 seconds, when the reveal has run; read earlier it could
    // still be ball_0.
    h.Advance(3.2);
    const std::string won = shop.GetSelectedItem()->id;
    EXPECT_NE(won, "ball_0");
    EXPECT_EQ(shop.GetItem(won)->pageIndex, 0);
    EXPECT_EQ(Shop::ShopStore::GetString("VelkorShopSelectedItem-main"), won);

    ASSERT_TRUE(game.Tap("Shop/ShopCanvas/Header/CloseButton"));
    // Two steps are short enough to catch the canvas still active while IsOpen() is already false.
    // The further 0.4 seconds let the fade finish and switch the canvas off.
    h.Step(2);
    EXPECT_FALSE(shop.IsOpen());
    EXPECT_TRUE(shop.shopViewCanvas->GetSceneObject().ActiveSelf()) << "the screen fades out first";
    h.Advance(0.4);
    EXPECT_FALSE(shop.shopViewCanvas->GetSceneObject().ActiveSelf());
    ASSERT_TRUE(skin->_currentBallModel);
    // substr(5) cuts the "ball_" prefix off the id: "ball_7" gives "7", and the model's name must
    // then contain "Ball_7".
    EXPECT_NE(skin->_currentBallModel->Name().find("Ball_" + won.substr(5)), std::string::npos);
}

}  // namespace

#include "device/Profile.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/basics/GameMode.h"
#include "game/modes/CommonChanelController.h"
#include "game/screens/HomeSkinButtonDisplay.h"
#include "game/screens/SkinNotificationSticker.h"
#include "shop/screens/SkinShopScreens.h"
#include "shop/screens/UnlockRandomItemCoins.h"
#include "tests/e2e/support/ScenePaths.h"

namespace {

// Compares sprite pointers rather than names, so ChangeSkin() has to put a different picture on
// the button at once, with no step in between. The pool of 23 is one short of the shop's 24 items.
TEST(GameShop, TheHomeButtonWearsASkinPictureAndChangesIt) {
    e2e::GameSession game;
    ASSERT_TRUE(game.Start());
    auto* display = engine::FindObjectOfType<HomeSkinButtonDisplay>();
    ASSERT_NE(display, nullptr);
    game.H().Step();
    ASSERT_TRUE(display->_skinImage && display->_skinImage->sprite);
    auto* first = display->_skinImage->sprite.Get();
    display->ChangeSkin();
    EXPECT_NE(display->_skinImage->sprite.Get(), first);
    EXPECT_EQ(display->_availableSkins.size(), 23u);
}

// Runs the same checks on a second channel as a control: on "pemra" the same component must leave
// ball_0 as the one unlocked skin, give no coins and report nothing.
TEST(GameShop, TheCommonChannelGivesEverySkinTheModesAndCoins) {
    for (const char* channel : {"common", "pemra"}) {
        SCOPED_TRACE(channel);
        e2e::GameSession game;
        // The channel has to be in the profile before Start(), and the controller is then added by
        // hand and given one step to act.
        device::Profile::Current().channel = channel;
        ASSERT_TRUE(game.Start());
        engine::SceneObject::Create("Common").AddComponent<CommonChanelController>();
        game.H().Step();
        const bool common = std::string(channel) == "common";
        auto& shop = TheShop();
        for (const auto& item : shop.items) EXPECT_EQ(item->IsUnlocked(), common || item->id == "ball_0") << item->id;
        // Compares two truths: the balance equals the giveaway exactly when the channel is
        // "common", so the control run also fails if it receives the coins.
        EXPECT_EQ(InventoryManager::CoinAmount() == CommonChanelController::GiveawayCoins, common);
        std::vector<std::string> modes;
        for (const auto& call : e2e::GameSession::JavaCalls("TJCustomEvent"))
            if (call.rfind("\"mode_unlock\"", 0) == 0) modes.push_back(call);
        // The giveaway's own order, speed first; the vector comparison fails on a swapped, doubled
        // or absent report.
        const std::vector<std::string> reported{"\"mode_unlock\":\"speed\"", "\"mode_unlock\":\"star\"",
                                                "\"mode_unlock\":\"pipe\""};
        EXPECT_EQ(modes, common ? reported : std::vector<std::string>{}) << "each mode once, in this order";
        for (const char* mode : {"speed", "star", "pipe"})
            EXPECT_EQ(engine::Prefs::GetInt(std::string(mode) + "_Unlocked"), common ? 1 : 0) << mode;
    }
}

// The SHOP button's sticker compares the coins with the shop's next coin price: up when they
// cover it (also from coins won outside the shop) and after every unlock, down when the shop
// closes, then up again only while the coins still cover the risen price.
TEST(GameShop, TheShopButtonsStickerFollowsTheCoinPriceWhichSurvivesARestart) {
    e2e::GameSession game;
    ASSERT_TRUE(game.Start());
    auto& h = game.H();
    const std::string sticker = "MainCanvas/HomeButtons/ShopButton/NewSticker";
    // Guards the lookup so that an absent sticker fails the assertion below instead of crashing on
    // a null object.
    auto* component = e2e::Object(sticker) ? e2e::Object(sticker)->GetComponent<SkinNotificationSticker>() : nullptr;
    ASSERT_NE(component, nullptr);
    auto* coins = engine::FindObjectOfType<Shop::UnlockRandomItemCoins>(true);
    ASSERT_EQ(component->unlockRandomItemCoins.Get(), coins) << "bound to the shop's coin button";
    // Its own fade: the home buttons above it are hidden while the shop is open.
    auto alpha = [&] { return component->GetComponent<engine::CanvasGroup>()->alpha; };
    h.Advance(0.3);
    EXPECT_FLOAT_EQ(alpha(), 0.f) << "no coins";

    // Tests both sides of the limit: one coin under the price keeps the sticker down, the exact
    // price raises it.
    InventoryManager::SetCoinAmount(coins->SkinPrice() - 1);
    h.Advance(0.3);
    EXPECT_FLOAT_EQ(alpha(), 0.f);
    InventoryManager::SetCoinAmount(coins->SkinPrice());
    h.Advance(0.3);
    EXPECT_FLOAT_EQ(alpha(), 1.f) << "the coins cover the price";

    ASSERT_TRUE(game.Tap("MainCanvas/HomeButtons/ShopButton"));
    h.Step(3);
    ASSERT_TRUE(game.Tap("Shop/ShopCanvas/CoinButton"));
    // The balance was exactly the price, so nothing is left. The sticker seen up below is
    // therefore due to the unlock, not to the coins.
    EXPECT_EQ(InventoryManager::CoinAmount(), 0);
    h.Advance(3.2);
    EXPECT_FLOAT_EQ(alpha(), 1.f) << "a skin was unlocked";
    ASSERT_TRUE(game.Tap("Shop/ShopCanvas/Header/CloseButton"));
    h.Advance(0.6);
    EXPECT_FLOAT_EQ(alpha(), 0.f) << "down when the shop closes";

    // Read after the purchase, so it is the second price. It is kept as a plain number because the
    // restart below needs it for comparison.
    const int risen = coins->SkinPrice();
    InventoryManager::SetCoinAmount(risen - 1);
    h.Advance(0.3);
    EXPECT_FLOAT_EQ(alpha(), 0.f) << "the first price no longer does";
    InventoryManager::SetCoinAmount(risen);
    h.Advance(0.3);
    EXPECT_FLOAT_EQ(alpha(), 1.f);

    // The ladder is stored: after a restart the button asks the price reached before.
    InventoryManager::SetCoinAmount(0);
    // Objects found before the restart belong to the old scene, so the harness is asked for again
    // and the coin button is looked up anew.
    ASSERT_TRUE(game.Restart());
    game.H().Advance(1);
    ASSERT_TRUE(game.Tap("MainCanvas/HomeButtons/ShopButton"));
    game.H().Step(3);
    coins = engine::FindObjectOfType<Shop::UnlockRandomItemCoins>(true);
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(coins->SkinPrice(), risen);
    EXPECT_EQ(coins->unlockButtonText->text, std::to_string(risen));
}

TEST(GameShop, ThePageTitleFollowsThePageShown) {
    e2e::GameSession game;
    ASSERT_TRUE(game.Start());
    auto& h = game.H();
    auto& shop = TheShop();
    ASSERT_TRUE(game.Tap("MainCanvas/HomeButtons/ShopButton"));
    h.Step(3);
    auto* title = engine::FindObjectOfType<Shop::ShopPageTitleLocalize>();
    ASSERT_NE(title, nullptr) << "a title on the shown category's page";
    ASSERT_TRUE(title->_text);
    EXPECT_EQ(title->GetSceneObject().Name(), "PageTitleText");
    EXPECT_EQ(title->_text->text, "经典款");

    const char* titles[] = {"经典款", "运动款", "稀有款", "珍藏款"};
    // The paged view counts its pages from 1.
    for (int page : {2, 3, 1, 0}) {
        shop.GetCurrentScrollView()->SetCurrentPage(page + 1);
        h.Step(2);
        EXPECT_EQ(title->_text->text, titles[page]) << "page " << page;
    }
    shop.GetCurrentScrollView()->SetCurrentPage(3);
    h.Step(2);
    // Clears earlier output so that the message checked below can only come from the event raised
    // next.
    h.ClearConsole();
    // The event carries a zero-based index, so 4 is one past the last title, titles[3]. The view
    // itself stays on its third page, whose title must remain.
    shop.OnShopPageChange.Invoke(4);
    EXPECT_EQ(title->_text->text, "稀有款") << "a page without a title keeps the old one";
    EXPECT_TRUE(h.ConsoleHas("Unknown page index for translating title."));
}

}  // namespace
