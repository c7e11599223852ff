/*
 * Plays a classic special level end to end in a simulated game session and checks its balls,
 * payouts, stored progress and the way out. The fixture stores the level index first and then
 * starts the session, since the level to load is chosen from that stored value. The tests search
 * for a shot that reaches a given hole, play it or miss on purpose, step some frames, and then
 * compare controllers, preferences, raised events, Java calls and analytics. The shop takes part
 * too: the hard hole hands out one of its locked skins, so two tests read or change shop items
 * directly.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/storage/Prefs.h"
#include "game/basics/InventoryManager.h"
#include "game/holes/HoleController.h"
#include "game/levels/LevelController.h"
#include "game/levels/LevelManager.h"
#include "game/modes/ClassicGameModeController.h"
#include "game/modes/GameModeManager.h"
#include "engine/core/Find.h"
#include "engine/ui/Image.h"
#include "shop/items/ShopStore.h"
#include "shop/skins/SubShopController.h"
#include "shop/skins/SubShopItem.h"
#include "shop/views/ShopItemUI.h"
#include "tests/e2e/support/ScenePaths.h"
#include "tests/e2e/support/GameSession.h"

namespace {

using e2e::GameSession;
using engine::Prefs;

// Looked up afresh at each call, so no test holds a controller reference across a restart. The
// session must have been started, because the result is dereferenced at once.
ClassicGameModeController& Classic() {
    return *dynamic_cast<ClassicGameModeController*>(
        GameModeManager::Instance()->GetGameModeController(GameMode::classic));
}

// Keeps the order of Holes, so entry i tells whether hole i can still be taken.
std::vector<bool> ActiveHoles(const GameSession& game) {
    std::vector<bool> out;
    for (auto& hole : game.Level()->Holes) out.push_back(hole->IsActive);
    return out;
}

// The equals sign is part of the match, so a key does not match a longer one that begins the same
// way. For "status", the entry "status=FAIL" is cut at 6 + 1 = 7 and gives "FAIL". A missing
// parameter gives "(none)", which a failed check shows apart from an empty value.
std::string Param(const e2e::AnalyticsEvent& event, const std::string& key) {
    for (auto& p : event.parameters)
        if (p.rfind(key + "=", 0) == 0) return p.substr(key.size() + 1);
    return "(none)";
}

// Every fifth classic index first plays a special level: three balls, three holes that pay
// coins and then disappear, progress kept across a restart, and an end of its own.
struct SpecialLevel : ::testing::Test {
    GameSession game;
    void SetUp() override {
        // Has to come before Start. Indexes count from zero, so 5 is also the index of the
        // ordinary level Classic_06.
        Prefs::SetInt("classic_LevelIndex", 5);
        ASSERT_TRUE(game.Start());
        ASSERT_TRUE(game.WaitUntilAimable());
    }
    // A shot that rolls off the course: one ball spent, nothing taken.
    void Miss() {
        // The ASSERTs in this helper return from Miss and not from the calling test, so after a
        // failed drop the caller still runs its next lines.
        game.Shoot(game.ShotToward(game.Level()->HolePosition(), 0.4f));
        ASSERT_TRUE(game.DropIntoLose());
        ASSERT_TRUE(game.WaitFor("OnBallEnteredLoseTrigger", 2));
        game.H().Step(2);
    }
};

TEST_F(SpecialLevel, AHoleTakenPaysItsCoinsAndStaysTakenAfterARestart) {
    EXPECT_EQ(game.LevelName(), "Bonus_01");
    ASSERT_EQ(game.Level()->Holes.size(), 3u);
    EXPECT_TRUE(Classic().IsSpecialRewardLevel());
    EXPECT_EQ(Classic().BallCount(), 3);
    EXPECT_EQ(GameSession::JavaCalls("startLevel"), std::vector<std::string>{}) << "reported at the first press";

    auto easy = game.SearchShot(0);
    ASSERT_TRUE(easy) << "no straight shot into the easy hole";
    // The search takes its own turns with the ball, so the real shot waits until aiming is
    // possible again.
    ASSERT_TRUE(game.WaitUntilAimable());
    ASSERT_EQ(game.Play(*easy), "OnBallEnteredHole");
    game.H().Step(2);
    EXPECT_EQ(GameSession::JavaCalls("startLevel"), std::vector<std::string>{"\"luck_1\""});
    // Comparing the whole purse with one hole's amount works because no coins were owned before
    // the shot.
    EXPECT_EQ(InventoryManager::CoinAmount(), game.Level()->Holes[0]->CoinAmount());
    // Rules out the check above passing as 0 == 0.
    EXPECT_GT(InventoryManager::CoinAmount(), 0);
    EXPECT_EQ(Classic().BallCount(), 2);
    EXPECT_EQ(ActiveHoles(game), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(game.Count("OnWinCurrentLevel"), 0) << "a special level never wins";
    // The digit at the end of the key is the hole's index. The key is spelled as the game stores
    // it, so both must change together.
    EXPECT_EQ(Prefs::GetInt("SaveHodeProgress_inactive0"), 1);
    EXPECT_TRUE(game.WaitUntilAimable()) << "the ball comes back for the next try";

    // The restart must bring back both parts of the progress: hole 0 stays taken, and the count
    // resumes at 2 instead of a fresh 3.
    ASSERT_TRUE(game.Restart());
    EXPECT_EQ(game.LevelName(), "Bonus_01");
    EXPECT_EQ(ActiveHoles(game), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(Classic().BallCount(), 2);
}

// Runs through two rounds of three balls. SpecialLevelIndex goes from 0 to 1 when the balls run
// out, back to 0 when the video pays more, and ends at 1 after the second round, not at 2.
TEST_F(SpecialLevel, OutOfBallsTheNoMoreBallsPopupOffersMoreOrTheWayOut) {
    Miss();
    Miss();
    EXPECT_EQ(Classic().BallCount(), 1);
    Miss();
    EXPECT_EQ(Classic().BallCount(), 0);
    EXPECT_FALSE(Classic().IsSpecialRewardLevel()) << "counted as played once the balls run out";
    EXPECT_EQ(ClassicGameModeController::SpecialLevelIndex(), 1);
    // The popup's button shows once its placement's video is known to be ready.
    game.H().Advance(2.5);

    // Three more balls for a rewarded video put the special level back in play.
    ASSERT_TRUE(game.Tap("MainCanvas/SpecialLevelPage/NoMoreBallsPopup/GetBallsButton"));
    // The balls come with the video's reward and not with the tap, so the count is read after this
    // event.
    ASSERT_TRUE(game.WaitFor("OnRewardedWatched", 3));
    EXPECT_EQ(Classic().BallCount(), 3);
    EXPECT_TRUE(Classic().IsSpecialRewardLevel());
    EXPECT_EQ(ClassicGameModeController::SpecialLevelIndex(), 0);

    Miss();
    Miss();
    Miss();
    game.H().Step(30);
    // Makes the count of OnExitSpecialLevel below cover just what follows the tap.
    game.ClearEvents();
    ASSERT_TRUE(game.Tap("MainCanvas/SpecialLevelPage/NoMoreBallsPopup/NoThanksButton"));
    game.H().Step();
    EXPECT_EQ(game.Count("OnExitSpecialLevel"), 1);
    EXPECT_EQ(ClassicGameModeController::SpecialLevelIndex(), 1) << "a special level counts as played once";
    auto reports = game.AnalyticsNamed("end game");
    ASSERT_FALSE(reports.empty());
    // Takes the latest report, so earlier ones of the same name do not matter.
    const auto& end = reports.back();
    EXPECT_EQ(Param(end, "status"), "FAIL");
    // The first 3 balls and the 3 from the video add up to 6, so the reward does not start the
    // totals again.
    EXPECT_EQ(Param(end, "ballslaunched"), "6");
    EXPECT_EQ(Param(end, "ballsmissed"), "6");
    EXPECT_EQ(Param(end, "ballsinhole"), "0");
    EXPECT_EQ(Param(end, "rewardedswatched"), "1");
    EXPECT_EQ(Param(end, "levelprefabname"), "Bonus_01");
    EXPECT_EQ(game.LevelName(), "Classic_06") << "the ordinary level of the same index follows";
    // Leaving the special level does not move the classic index; the same 5 now leads to
    // Classic_06.
    EXPECT_EQ(Prefs::GetInt("classic_LevelIndex"), 5);
    EXPECT_EQ(Prefs::GetInt("CurrentPaletteIndex"), 1) << "leaving a special level moves the palettes on";
    EXPECT_TRUE(game.WaitFor("OnLoadedLevelFinishedTransition", 3));
    EXPECT_EQ(game.FlowState(), 1);
}

namespace Shop = Velkor::ZUL::Shop;

Shop::SubShopController& TheShop() { return *engine::FindObjectOfType<Shop::SubShopController>(true); }

// The hard hole pays a locked skin of the shop's special page instead of coins: taking it
// unlocks that skin in the real shop with its new badge, tells the screens a skin was
// unlocked and shows the skin in the unlocked-skin pop-up.
TEST_F(SpecialLevel, TheHardHolePaysALockedSkinOfTheSpecialPage) {
    auto hard = game.SearchShot(2);
    ASSERT_TRUE(hard) << "no straight shot into the hard hole";
    ASSERT_TRUE(game.WaitUntilAimable());
    // Read after the search and the wait, so the references below belong to the level in which the
    // real shot is played.
    const auto& holes = game.Level()->Holes;
    ASSERT_EQ(holes.size(), 3u);
    HoleController& hole = *holes[2];
    ASSERT_EQ(hole.difficultyType, HoleDifficultyType::Hard);
    ASSERT_EQ(hole.HoleRewardType, HoleRewardType::Skin);
    EXPECT_EQ(holes[0]->HoleRewardType, HoleRewardType::Coins);
    EXPECT_EQ(holes[1]->HoleRewardType, HoleRewardType::Coins);
    auto* skin = dynamic_cast<Shop::SubShopItem*>(hole.SkinShopItem.Get());
    ASSERT_NE(skin, nullptr);
    // Page 2 is the special page, the same number the last test passes to HasUnlockableSkinsLeft.
    EXPECT_EQ(skin->pageIndex, 2);
    // Compares pointers: the hole must refer to the shop's own item, or unlocking it would not
    // change the shop.
    EXPECT_EQ(TheShop().GetSubShopItem(skin->id), skin) << "an item of the game's own shop";
    EXPECT_FALSE(skin->IsUnlocked());
    ASSERT_TRUE(hole.skinRewardImage);
    // The hole already shows the skin's unlocked picture while the item itself is still locked.
    EXPECT_EQ(hole.skinRewardImage->sprite.Get(), skin->GetSpriteFor(Shop::ShopItemStatus::Unlocked));

    const int coins = InventoryManager::CoinAmount();
    ASSERT_EQ(game.Play(*hard), "OnBallEnteredHole");
    game.H().Step(2);
    EXPECT_TRUE(skin->IsUnlocked());
    // The unlock must reach storage as well as the item in memory. The fallback is false, so a
    // missing entry fails here.
    EXPECT_TRUE(Shop::ShopStore::GetBool("VelkorShopItemUnlocked-" + skin->id, false));
    EXPECT_EQ(game.Count("OnSkinUnlocked"), 1);
    EXPECT_EQ(InventoryManager::CoinAmount(), coins) << "a skin instead of coins";
    // Checks both links before the next line follows them.
    ASSERT_TRUE(skin->shopItemUi() && skin->shopItemUi()->notificationUIImage);
    EXPECT_TRUE(skin->shopItemUi()->notificationUIImage->ActiveSelf()) << "the new badge on its cell";
    game.H().Advance(0.5);
    EXPECT_TRUE(e2e::Active("MainCanvas/SpecialLevelPage/SkinPopup"));
    auto* shown = e2e::Object("MainCanvas/SpecialLevelPage/SkinPopup/SkinImage")->GetComponent<engine::Image>();
    EXPECT_EQ(shown->sprite.Get(), skin->GetSpriteFor(Shop::ShopItemStatus::Unlocked));
}

// Once every skin of the special page is unlocked, every hole pays coins.
TEST_F(SpecialLevel, ACompleteSpecialPageLeavesEveryHolePayingCoins) {
    // The level loaded by SetUp met a shop with locked skins, so the page is completed first and
    // the level is then loaded again by Restart.
    for (const auto& item : TheShop().items)
        if (item->pageIndex == 2) item->Unlock(false);
    // Guards the premise: with one skin left to unlock, a hole could still rightly offer it.
    ASSERT_FALSE(TheShop().HasUnlockableSkinsLeft(2));
    ASSERT_TRUE(game.Restart());
    EXPECT_EQ(game.LevelName(), "Bonus_01");
    for (const auto& hole : game.Level()->Holes) {
        EXPECT_EQ(hole->HoleRewardType, HoleRewardType::Coins);
        EXPECT_EQ(hole->SkinShopItem.Get(), nullptr);
    }
}

}  // namespace
