/*
 * Drives the ways a skin gets unlocked and checks the stored state, cell labels, selection and
 * raised events: counted ads, rewarded ads, random picks from a page, the free-skin popup, and
 * debug actions called by name. Tests start from an initialised ShopWorld, and ad results are read
 * only after stepping or advancing the harness, since they do not arrive within the click. Page
 * arguments and pageIndex count from 0, while the paged view's CurrentPage counts from 1, so index
 * 2 reads back as 3.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ShopFixture.h"
#include "device/Device.h"
#include "device/Profile.h"
#include "device/android/PublisherActivity.h"
#include "engine/assets/Template.h"
#include "game/basics/GameEvents.h"
#include "game/basics/InventoryManager.h"
#include "monetization/channel/ChannelAdsManager.h"

namespace shop_test {
namespace {

TEST(AdCountUnlock, EnoughWatchedAdsUnlockAndSelectTheSkinAndAFailedAdDoesNotCount) {
    ShopWorld world;
    world.Init();
    auto& cell = world.Cell("ball_7");
    EXPECT_EQ(cell.adsTimeText->text, "解锁(0/3)");
    EXPECT_TRUE(cell.adsUnlockButton->GetSceneObject().ActiveSelf());
    const device::AdResult answers[] = {device::AdResult::True, device::AdResult::True, device::AdResult::False,
                                        device::AdResult::True};
    // Watched ads expected after each answer: the failed third one leaves the count at 2, so the
    // skin unlocks on the fourth click (i == 3), when the count reaches 3.
    const int counts[] = {1, 2, 2, 3};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Scripted before the click and under the same ad name the click passes, so each round
        // gets its own answer.
        device::Device::Activity().ScriptResult("skin_mfzs", answers[i], 3);
        cell.OnAdsUnlockButtonClick("skin_mfzs");
        world.H().Step(10);
        EXPECT_EQ(ChannelAdsManager::GetAdsWatchedTime_SkinUnlock("ball_7"), counts[i]);
        EXPECT_EQ(StoredUnlocked("ball_7"), i == 3);
    }
    // This button selects the skin as well as unlocking it, unlike the rewarded items in the next
    // test.
    EXPECT_EQ(world.shop->GetSelectedItem()->id, "ball_7");
    EXPECT_FALSE(world.Item("ball_7").IsNewlyUnlocked());  // the selection took the badge off
    EXPECT_FALSE(cell.adsUnlockButton->GetSceneObject().ActiveSelf());
    EXPECT_EQ(cell.adsTimeText->text, "解锁(3/3)");
}

TEST(RewardedItems, AMultiRewardedSkinCountsDownItsOwnAdsThroughTheAdsService) {
    ShopWorld world;
    world.Init();
    auto& item = world.Item("ball_4");
    EXPECT_EQ(item.GetRemainingRewardedToUnlock(), 3);
    EXPECT_EQ(world.Item("ball_3").GetRemainingRewardedToUnlock(), 1);
    world.H().Advance(2);  // the first rewarded ad loads
    // Only the first two ads run in the loop, taking the count from 3 to 2 to 1 with the skin
    // still locked. The third is played apart because it unlocks the skin.
    for (int remaining : {2, 1}) {
        item.OnClick();
        world.H().Advance(2);
        EXPECT_EQ(item.GetRemainingRewardedToUnlock(), remaining);
        EXPECT_EQ(world.Cell("ball_4").multiRewardedCountText->text, std::to_string(remaining));
        EXPECT_FALSE(StoredUnlocked("ball_4"));
    }
    item.OnClick();
    world.H().Advance(2);
    EXPECT_TRUE(StoredUnlocked("ball_4"));
    EXPECT_EQ(item.GetRemainingRewardedToUnlock(), 0);

    // This item needs a single ad, so one click takes it straight to unlocked.
    world.Item("ball_3").OnClick();
    world.H().Advance(2);
    EXPECT_TRUE(StoredUnlocked("ball_3"));
    EXPECT_EQ(world.shop->GetSelectedItem()->id, "ball_0");  // unlocking does not select
}

TEST(RandomSkins, APageWithNothingLeftGivesNoneAndNeverAnotherPagesSkin) {
    ShopWorld world;
    world.Init();
    EXPECT_TRUE(world.shop->HasRewardedSkinsLeft());
    // These two are the last rewarded skins and lie on page index 1, so unlocking them empties
    // that page.
    world.Item("ball_3").Unlock(false);
    world.Item("ball_4").Unlock(false);
    EXPECT_FALSE(world.shop->HasRewardedSkinsLeft());
    // Page index 2 still has locked skins, as the next pick proves, yet the empty page must answer
    // null and log a message instead of borrowing one.
    EXPECT_EQ(world.shop->UnlockRandomSkin(1), nullptr);
    EXPECT_TRUE(world.H().ConsoleHas("There is no item to unlock"));
    Shop::ShopItem* won = world.shop->UnlockRandomSkin(2);
    ASSERT_NE(won, nullptr);
    EXPECT_EQ(won->pageIndex, 2);
    EXPECT_TRUE(won->IsNewlyUnlocked());
    EXPECT_EQ(world.shop->GetSubShopItem("nope"), nullptr);
}

TEST(ShopOpening, OpeningOnAPageRunsTheOpeningOnceAndShowsThePageAFrameLater) {
    ShopWorld world;
    world.Init();
    int opened = 0, closed = 0;
    GameEvents::OnOpenShop.Subscribe([&] { ++opened; });
    GameEvents::OnCloseShop.Subscribe([&] { ++closed; });
    // Gives the test a closed shop to open. The subscriptions are already in place and closed is
    // still expected to be 1 at the end, so switching the canvas off by hand must not count as a
    // closing.
    world.canvas->GetSceneObject().SetActive(false);
    AdsTesting::Received().events.clear();
    EXPECT_FALSE(world.shop->IsOpen());
    world.shop->OpenShopOnPage(2);
    // The shop counts as open at once; only the page needs the frames stepped below.
    EXPECT_TRUE(world.shop->IsOpen());
    world.H().Step(3);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(AdsTesting::Received().Count("open shop"), 1);
    EXPECT_EQ(world.Pages().CurrentPage(), 3);
    world.shop->CloseShop();
    EXPECT_FALSE(world.shop->IsOpen());
    EXPECT_FALSE(world.canvas->GetSceneObject().ActiveSelf());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(AdsTesting::Received().Count("close shop"), 1);
}

}  // namespace
}  // namespace shop_test

#include "shop/screens/UnlockSkinPopup.h"

namespace shop_test {
namespace {

// Begins each test with the shop closed and the popup on offer. The handlers append a word per
// event to raised, so tests can check the order of events as well as their presence.
struct FreeSkinPopup : ::testing::Test {
    ShopWorld world;
    Shop::UnlockSkinPopup* popup = nullptr;
    std::vector<std::string> raised;
    void SetUp() override {
        world.Init();
        world.canvas->GetSceneObject().SetActive(false);
        auto& object = engine::RectTransform::Create("FreeSkinPopup").GetSceneObject();
        popup = &object.AddComponent<Shop::UnlockSkinPopup>();
        // The panel is a child of the popup's object, so hiding it leaves the popup itself active
        // and able to answer the show event.
        popup->panel = &engine::SceneObject::Create("Panel", &object);
        popup->panel->SetActive(false);
        GameEvents::OnRewardedWatched.Subscribe([this] { raised.push_back("rewarded"); });
        GameEvents::OnSkinUnlocked.Subscribe([this] { raised.push_back("skin"); });
        GameEvents::FreeSkinOnClickedNoThanks.Subscribe([this] { raised.push_back("nothanks"); });
        GameEvents::FreeSkinOnTapToContinue.Subscribe([this] { raised.push_back("continue"); });
        ChannelAdsManager::showSkinPop = true;
        // Raised last, because the popup and its panel must exist by then to respond.
        GameEvents::FreeSkinOnShowPopup.Raise();
    }
};

TEST_F(FreeSkinPopup, AWatchedAdWinsARewardedSkinAndContinuingOpensTheShopOnIt) {
    EXPECT_TRUE(popup->panel->ActiveSelf());
    device::Device::Activity().Log().Clear();
    popup->OnClickedGetSkin();
    popup->OnClickedGetSkin();  // a second tap while the ad is coming
    // The ad does not open straight away: none is logged after 21 steps, and exactly one after 120
    // more, although the button was tapped twice.
    world.H().Step(21);
    EXPECT_EQ(device::Device::Activity().Log().Count("openAd"), 0u);
    world.H().Step(120);
    EXPECT_EQ(device::Device::Activity().Log().Count("openAd"), 1u);
    ASSERT_TRUE(popup->_unlockedItem);
    const std::string won = popup->_unlockedItem->id;
    EXPECT_EQ(popup->_unlockedItem->pageIndex, 1);
    EXPECT_TRUE(popup->_unlockedItem->IsNewlyUnlocked());
    // The order matters: the reward is reported before the unlocked skin.
    EXPECT_EQ(raised, (std::vector<std::string>{"rewarded", "skin"}));
    EXPECT_FALSE(ChannelAdsManager::showSkinPop);

    popup->OnTapToContinue();
    world.H().Step(3);
    EXPECT_FALSE(popup->panel->ActiveSelf());
    EXPECT_TRUE(world.shop->IsOpen());
    // The won skin's page index 1 is page 2 in the view.
    EXPECT_EQ(world.Pages().CurrentPage(), 2);
    EXPECT_EQ(world.shop->GetSelectedItem()->id, won);
    EXPECT_EQ(raised.back(), "continue");
}

TEST_F(FreeSkinPopup, DecliningUnlocksNothingAndLetsTheWinScreenGoOn) {
    popup->OnClickedNoThanks();
    EXPECT_FALSE(popup->panel->ActiveSelf());
    EXPECT_EQ(raised, std::vector<std::string>{"nothanks"});
    EXPECT_FALSE(ChannelAdsManager::showSkinPop);
    // ball_3 and ball_4 are the rewarded skins the popup could have given.
    EXPECT_FALSE(StoredUnlocked("ball_3"));
    EXPECT_FALSE(StoredUnlocked("ball_4"));
}

TEST_F(FreeSkinPopup, AnAdWithoutRewardLeavesThePopupOffered) {
    device::Device::Activity().ScriptResult("box_mfzs", device::AdResult::False, 3);
    popup->OnClickedGetSkin();
    world.H().Step(60);
    EXPECT_FALSE(popup->_unlockedItem);
    // A failed ad must raise nothing, neither a reward nor a refusal.
    EXPECT_TRUE(raised.empty());
    EXPECT_FALSE(popup->AdPending());  // the player may try again
}

}  // namespace
}  // namespace shop_test

#include "engine/reflect/Reflect.h"

namespace shop_test {
namespace {

TEST(DebugSkinActions, UnlockAllThenLockAllButTheFirst) {
    ShopWorld world;
    world.Init();
    // The action is found by its name as text, so renaming the method still compiles and shows up
    // only as a failure here.
    ASSERT_TRUE(engine::reflect::Invoke(*world.shop, "UnlockAllSkins"));
    for (const auto& row : GameLikeItems()) EXPECT_TRUE(StoredUnlocked(row.id)) << row.id;
    EXPECT_TRUE(world.Item("ball_5").IsNewlyUnlocked());
    // Selects a skin that is about to be locked, so the last check shows the selection falling
    // back to ball_0.
    world.Item("ball_5").Select();
    ASSERT_TRUE(engine::reflect::Invoke(*world.shop, "LockAllItemsButFirst"));
    for (const auto& row : GameLikeItems()) EXPECT_EQ(StoredUnlocked(row.id), row.id == "ball_0") << row.id;
    EXPECT_EQ(world.shop->GetSelectedItem()->id, "ball_0");
}

}  // namespace
}  // namespace shop_test
