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

Shop::SubShopController& TheShop() { return *engine::FindObjectOfType<Shop::SubShopController>(true); }

TEST(GameShop, TheShopButtonOpensTheShopAndACoinPurchaseDressesTheBall) {
    e2e::GameSession game;
    ASSERT_TRUE(game.Start());
    auto& h = game.H();
    auto& shop = TheShop();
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
    EXPECT_EQ(InventoryManager::CoinAmount(), 800);
    h.Advance(3.2);
    const std::string won = shop.GetSelectedItem()->id;
    EXPECT_NE(won, "ball_0");
    EXPECT_EQ(shop.GetItem(won)->pageIndex, 0);
    EXPECT_EQ(Shop::ShopStore::GetString("VelkorShopSelectedItem-main"), won);

    ASSERT_TRUE(game.Tap("Shop/ShopCanvas/Header/CloseButton"));
    h.Step(2);
    EXPECT_FALSE(shop.IsOpen());
    EXPECT_TRUE(shop.shopViewCanvas->GetSceneObject().ActiveSelf()) << "the screen fades out first";
    h.Advance(0.4);
    EXPECT_FALSE(shop.shopViewCanvas->GetSceneObject().ActiveSelf());
    ASSERT_TRUE(skin->_currentBallModel);
    EXPECT_NE(skin->_currentBallModel->Name().find("Ball_" + won.substr(5)), std::string::npos);
}

}  // namespace

#include "device/Profile.h"
#include "engine/ui/Image.h"
#include "game/modes/CommonChanelController.h"
#include "game/screens/HomeSkinButtonDisplay.h"
#include "game/basics/GameMode.h"

namespace {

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

TEST(GameShop, TheCommonChannelGivesEverySkinTheModesAndCoins) {
    for (const char* channel : {"common", "pemra"}) {
        SCOPED_TRACE(channel);
        e2e::GameSession game;
        device::Profile::Current().channel = channel;
        ASSERT_TRUE(game.Start());
        engine::SceneObject::Create("Common").AddComponent<CommonChanelController>();
        game.H().Step();
        const bool common = std::string(channel) == "common";
        auto& shop = TheShop();
        for (const auto& item : shop.items) EXPECT_EQ(item->IsUnlocked(), common || item->id == "ball_0") << item->id;
        EXPECT_EQ(InventoryManager::CoinAmount() == CommonChanelController::GiveawayCoins, common);
    }
}

}  // namespace
