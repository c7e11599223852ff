/*
 * Plays the shop's random unlock buttons, paid with coins or with a rewarded ad, against a started
 * shop. A click either gives up at once, for too few coins or no locked skin on the shown page, or
 * leads to a roulette that highlights candidates and at its end unlocks and selects one. Coins are
 * taken at the click and the skin comes seconds later, so the tests move the clock by hand and
 * look at the stored state on both sides of the wait.
 */
#include <gtest/gtest.h>

#include "ShopFixture.h"
#include "device/Device.h"
#include "device/Profile.h"
#include "device/android/PublisherActivity.h"
#include "engine/core/Runtime.h"
#include "engine/storage/Prefs.h"
#include "game/basics/GameEvents.h"
#include "game/basics/InventoryManager.h"
#include "shop/screens/UnlockRandomItemCoins.h"
#include "shop/skins/SubUnlockRandomItemButton.h"

namespace shop_test {
namespace {

device::CallLog& Java() { return device::Device::Activity().Log(); }

struct CoinRoulette : ::testing::Test {
    ShopWorld world;
    Shop::SubUnlockRandomItemButton* roulette = nullptr;
    Shop::UnlockRandomItemCoins* coins = nullptr;
    int skinUnlockedRaises = 0;

    void SetUp() override {
        world.Init();
        auto& object = engine::RectTransform::Create("CoinButton", &world.canvas->GetSceneObject()).GetSceneObject();
        // The object stays inactive until its components are added and their fields filled in, and
        // is switched on only when complete.
        object.SetActive(false);
        object.AddComponent<engine::Button>();
        roulette = &object.AddComponent<Shop::SubUnlockRandomItemButton>();
        coins = &object.AddComponent<Shop::UnlockRandomItemCoins>();
        coins->skinPrices = {100, 200, 300};
        coins->unlockButtonText = &engine::RectTransform::Create("price", &object).GetSceneObject().AddComponent<engine::Text>();
        coins->_notEnoughText = &engine::RectTransform::Create("poor", &object).GetSceneObject().AddComponent<engine::Text>();
        object.SetActive(true);
        world.H().Step();
        // Subscribed after the shop has started, so each test counts from zero what its own clicks
        // raise.
        GameEvents::OnSkinUnlocked.Subscribe([this] { ++skinUnlockedRaises; });
    }
    std::vector<std::string> UnlockedOnPage0() {
        std::vector<std::string> ids;
        // The page's other skin, ball_0, is left out because a fresh start already unlocks it.
        for (const char* id : {"ball_1", "ball_2"})
            if (StoredUnlocked(id)) ids.push_back(id);
        return ids;
    }
};

TEST_F(CoinRoulette, ACoinPurchaseChargesAtOnceAndUnlocksOneCandidateAfterTheRoulette) {
    InventoryManager::SetCoinAmount(250);
    EXPECT_EQ(coins->unlockButtonText->text, "100");
    coins->OnClickedUnlockItem();
    // 250 coins less the first price of 100. The price index moves on at the same time, so the
    // button already shows 200 while the roulette runs.
    EXPECT_EQ(InventoryManager::CoinAmount(), 150);
    EXPECT_EQ(engine::Prefs::GetInt("SkinPricesIndex", 0), 1);
    EXPECT_EQ(coins->unlockButtonText->text, "200");
    // Raised with the payment, before any skin is stored as unlocked.
    EXPECT_EQ(skinUnlockedRaises, 1);
    EXPECT_FALSE(world.canvasGroup->interactable);

    world.H().Advance(2.8);
    // Nothing is stored at 2.8 s; the winner comes at about 2.87 s, and the ten extra frames make
    // up for waits that end on frame edges.
    EXPECT_TRUE(UnlockedOnPage0().empty());
    world.H().Advance(0.07);
    // 17 highlights over about 2.87 s; each timed wait ends on a frame edge, the last four
    // take a frame each.
    world.H().Step(10);
    const auto won = UnlockedOnPage0();
    ASSERT_EQ(won.size(), 1u);
    EXPECT_EQ(world.shop->GetSelectedItem()->id, won.front());
    EXPECT_FALSE(world.Item(won.front()).IsNewlyUnlocked());
    EXPECT_TRUE(world.canvasGroup->interactable);
    auto& seen = AdsTesting::Received();
    EXPECT_EQ(seen.Last("shop unlocked item")->Text("item"), won.front());
    EXPECT_EQ(seen.properties.back().name, "shop item Main");
    bool counted = false;
    // The selection follows the unlock, so its property comes last and the count has to be
    // searched for.
    for (const auto& p : seen.properties) counted |= p.name == "nb items unlocked" && p.value == "int:2";
    EXPECT_TRUE(counted) << "the default skin and the one won";
    bool statistics = false;
    // Both texts must be in the same call, not spread over two.
    for (const auto& call : Java().Of("TJCustomEvent"))
        statistics |= call.Text().find("skin_unlock") != std::string::npos &&
                      call.Text().find("common_" + won.front() + " name") != std::string::npos;
    EXPECT_TRUE(statistics);
}

TEST_F(CoinRoulette, TooFewCoinsChargeNothingAndFlashTheWarning) {
    InventoryManager::SetCoinAmount(99);
    coins->OnClickedUnlockItem();
    EXPECT_EQ(InventoryManager::CoinAmount(), 99);
    EXPECT_EQ(engine::Prefs::GetInt("SkinPricesIndex", 0), 0);
    EXPECT_FLOAT_EQ(coins->_notEnoughText->color.a, 1.f);
    world.H().Advance(1.1);
    EXPECT_FLOAT_EQ(coins->_notEnoughText->color.a, 0.f);
    // Together 4.6 s, longer than a roulette takes, so a skin won by mistake would show by now.
    world.H().Advance(3.5);
    EXPECT_TRUE(UnlockedOnPage0().empty());
    EXPECT_EQ(skinUnlockedRaises, 0);

    // Pressed again halfway through the fade, the warning starts over from full opacity.
    coins->OnClickedUnlockItem();
    world.H().Advance(0.5);
    const float halfway = coins->_notEnoughText->color.a;
    EXPECT_GT(halfway, 0.f);
    EXPECT_LT(halfway, 1.f);
    coins->OnClickedUnlockItem();
    EXPECT_FLOAT_EQ(coins->_notEnoughText->color.a, 1.f);
    // This is 1.1 s after the first press but 0.6 s after the second: a fade that had not started
    // over would be at 0 here.
    world.H().Advance(0.6);
    EXPECT_GT(coins->_notEnoughText->color.a, 0.f) << "a full second from the second press";
    world.H().Advance(0.5);
    EXPECT_FLOAT_EQ(coins->_notEnoughText->color.a, 0.f);
    EXPECT_EQ(InventoryManager::CoinAmount(), 99);
}

TEST_F(CoinRoulette, APageWithNothingLeftChargesNothing) {
    world.Item("ball_1").Unlock(false);
    world.Item("ball_2").Unlock(false);
    // More than the price of 100, so only the empty page can stop the purchase.
    InventoryManager::SetCoinAmount(500);
    coins->OnClickedUnlockItem();
    EXPECT_EQ(InventoryManager::CoinAmount(), 500);
    EXPECT_EQ(engine::Prefs::GetInt("SkinPricesIndex", 0), 0);
}

TEST_F(CoinRoulette, ThePriceClimbsTheLadderAndStaysOnTheLastRung) {
    for (int index : {0, 1, 2, 3, 9}) {
        engine::Prefs::SetInt("SkinPricesIndex", index);
        // Index 1 gives 200, index 2 gives 300, and indexes past the end of the ladder, 3 and 9,
        // stay at 300.
        EXPECT_EQ(coins->SkinPrice(), std::min(100 * (index + 1), 300)) << index;
    }
}

TEST_F(CoinRoulette, TwoCandidatesAlternateAndTheWinnerIsNotTheLastHighlighted) {
    std::vector<Shop::ShopItemUI*> cells{&world.Cell("ball_1"), &world.Cell("ball_2")};
    Shop::ShopItemUI* last = nullptr;
    for (int i = 0; i < 20; ++i) {
        // With two cells, leaving out the last one forces the other, so the highlight alternates.
        Shop::ShopItemUI* next = roulette->GetNextRandom(cells, last);
        EXPECT_NE(next, last);
        last = next;
    }
    // A lone candidate is returned even if it was the last one, or the roulette would have nothing
    // to land on; an empty list gives null.
    EXPECT_EQ(roulette->GetNextRandom({cells[0]}, cells[0]), cells[0]);
    EXPECT_EQ(roulette->GetNextRandom({}, nullptr), nullptr);
}

TEST_F(CoinRoulette, ASingleCandidateIsUnlockedAndSelectedEvenWithoutAutoSelect) {
    world.Item("ball_1").Unlock(false);
    roulette->autoSelectItem = false;
    roulette->Onclick();
    EXPECT_TRUE(world.Cell("ball_2").randomUnlockAnimationIndicator->ActiveSelf());
    // With one candidate the wait is far shorter than the 2.87 s of the roulette over two.
    world.H().Advance(0.45);
    EXPECT_EQ(world.shop->GetSelectedItem()->id, "ball_2");
    EXPECT_FALSE(world.Cell("ball_2").randomUnlockAnimationIndicator->ActiveSelf());
    // Its page has nothing left, so the button hides itself.
    EXPECT_FALSE(roulette->GetSceneObject().ActiveSelf());
}

TEST(RewardedRoulette, AFailedAdChangesNothingAndAnEmptyPageAsksForNoAd) {
    ShopWorld world;
    world.Init();
    auto& object = engine::RectTransform::Create("AdButton", &world.canvas->GetSceneObject()).GetSceneObject();
    auto& button = object.AddComponent<Shop::UnlockRandomRewardedItemButton>();
    device::Device::Activity().ScriptResult("skin_mfzs", device::AdResult::False, 3);
    button.Onclick();
    world.H().Advance(5);
    EXPECT_FALSE(StoredUnlocked("ball_1"));
    EXPECT_FALSE(StoredUnlocked("ball_2"));

    world.Item("ball_1").Unlock(false);
    world.Item("ball_2").Unlock(false);
    // Drops the calls of the first click, so the count is about the second alone.
    Java().Clear();
    button.Onclick();
    EXPECT_EQ(Java().Count("openAd"), 0u);
}

}  // namespace
}  // namespace shop_test

namespace shop_test {
namespace {

// The game's own rewarded roulette asks for its ad without a placement. Where the channel
// skips ads, the facade answers at once: the answer tells the game and runs the roulette over
// the shown page's locked skins. Elsewhere no placement means no answer, and nothing is won.
TEST(GameRewardedRoulette, TheAdsAnswerTellsTheGameAndRunsTheRoulette) {
    struct Case {
        const char* channel;
        bool answered;
    };
    for (const Case& c : {Case{"common", true}, Case{"pemra", false}}) {
        SCOPED_TRACE(c.channel);
        ShopWorld world;
        world.Init();
        // Set before the click, since the channel decides whether the ad request is answered.
        device::Profile::Current().channel = c.channel;
        int rewarded = 0;
        GameEvents::OnRewardedWatched.Subscribe([&] { ++rewarded; });
        auto& object = engine::RectTransform::Create("AdButton", &world.canvas->GetSceneObject()).GetSceneObject();
        object.AddComponent<Shop::SubUnlockRandomRewardedItemButton>().Onclick();
        world.H().Advance(6);
        EXPECT_EQ(rewarded, c.answered ? 1 : 0);
        // A sum of 1 means that one skin was won, whichever it was, and not both.
        EXPECT_EQ(int(StoredUnlocked("ball_1")) + int(StoredUnlocked("ball_2")), c.answered ? 1 : 0);
        EXPECT_FALSE(StoredUnlocked("ball_3")) << "only the shown page's skins";
    }
}

}  // namespace
}  // namespace shop_test
