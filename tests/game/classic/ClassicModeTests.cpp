/*
 * Plays the classic mode without a real ball or user interface: tests raise the events that a
 * shot, a button or a video would raise, and then read the coins, the stored progress, the level
 * and the calls made on the page. Game builds the scene and counts the events that come back,
 * while RecordingPage, Skin and Shop stand in for the page and the shop. Progress lives in Prefs,
 * so a second Game over the same store file acts as a restart. A special level starts with three
 * balls; launching spends one, and sinking or falling decides what follows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "device/Device.h"
#include "device/android/PublisherActivity.h"
#include "engine/assets/Asset.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Texture.h"
#include "engine/storage/Prefs.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/basics/GameEvents.h"
#include "game/basics/InventoryManager.h"
#include "game/basics/SkinShop.h"
#include "game/holes/HoleController.h"
#include "game/levels/LevelController.h"
#include "game/levels/LevelManager.h"
#include "game/modes/CatchTheStarGameModeController.h"
#include "game/modes/ClassicGameModeController.h"
#include "game/modes/GameModeManager.h"
#include "game/modes/BonusLevelPage.h"
#include "monetization/channel/ChannelAdsManager.h"

namespace {

using engine::Prefs;

// Small levels: two ordinary ones, two special ones with an Easy (10 coins), a Medium (20)
// and a Hard (30) hole, one special without a Hard hole, and two surprises.
constexpr const char* kFixtureAssets = GOLF_TEST_DIR "/game/classic/fixtures";

// A template that cannot be loaded is reported under its name as a non-fatal failure, and null is
// returned.
engine::Template* Level(const std::string& name) {
    auto* t = dynamic_cast<engine::Template*>(
        engine::Resources::LoadAsset("Prefabs/Levels/" + name, engine::reflect::Of<engine::Template>()));
    EXPECT_NE(t, nullptr) << name;
    return t;
}

// The special-level page as the mode sees it: every call written down.
class RecordingPage : public engine::Behaviour, public SpecialLevelPage {
public:
    // Kept in call order, so a test can compare the whole sequence or count one kind of call.
    std::vector<std::string> calls;
    std::string skinShown;

    void Open() override { calls.push_back("Open"); }
    void CloseImmediate() override { calls.push_back("CloseImmediate"); }
    void ResetBalls() override { calls.push_back("ResetBalls"); }
    void FlashOpen() override { calls.push_back("FlashOpen"); }
    void FlashClose() override { calls.push_back("FlashClose"); }
    void ShowUnlockedSkinPopup(SkinItem& item) override {
        calls.push_back("ShowUnlockedSkinPopup");
        skinShown = item.Id();
    }
    void ShowNoMoreBallsPopup() override { calls.push_back("ShowNoMoreBallsPopup"); }
    void HideNoMoreBallsPopup() override { calls.push_back("HideNoMoreBallsPopup"); }
    void RemoveNextBall() override { calls.push_back("RemoveNextBall"); }
    void ActivateAllBalls() override { calls.push_back("ActivateAllBalls"); }

    // The text has to match the recorded method name exactly; a misspelt one simply counts as 0.
    int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
};

class Skin : public engine::Asset, public SkinItem {
public:
    explicit Skin(std::string id) : id_(std::move(id)) {}
    // One entry for each Unlock call, holding its argument, so both the number of calls and the
    // notification flag can be checked.
    std::vector<bool> unlocks;
    engine::Sprite picture;

    std::string Id() const override { return id_; }
    // Succeeds each time and leaves the shop's list alone, so a test can still reach the skin
    // through that list after it has been paid out.
    bool Unlock(bool displayNotificationUI) override {
        unlocks.push_back(displayNotificationUI);
        return true;
    }
    engine::Ref<engine::Sprite> GetSpriteFor(ShopItemStatus status) const override {
        // The method is const but the reference needs a sprite that isn't, hence the cast. Other
        // states give null, so a display that shows this picture must have asked for the unlocked
        // one.
        return status == ShopItemStatus::Unlocked ? engine::Ref<engine::Sprite>(const_cast<engine::Sprite*>(&picture))
                                                  : nullptr;
    }

private:
    std::string id_;
};

class Shop : public engine::Behaviour, public SkinShop {
public:
    // The shop owns its skins, and the raw pointers it hands out are good only as long as their
    // entries stay in this list.
    std::vector<std::unique_ptr<Skin>> lockedOnPage2;
    std::vector<int> pagesAsked;

    bool IsOpen() const override { return false; }
    // Just page 2 ever has something to offer, so a mode that looks at another page finds no skin
    // and falls back to coins.
    bool HasUnlockableSkinsLeft(int pageIndex) const override {
        return pageIndex == 2 && !lockedOnPage2.empty();
    }
    // Gives the first skin rather than a random one to keep the tests repeatable. The page is
    // noted even when there is nothing to give, which shows how often and where the mode looked.
    SkinItem* GetRandomUnlockableSkin(int pageIndex) override {
        pagesAsked.push_back(pageIndex);
        return lockedOnPage2.empty() ? nullptr : lockedOnPage2.front().get();
    }
    bool HasRewardedSkinsLeft() const override { return false; }
};

// A game scene cut down to the level manager, the classic and star modes, the special-level
// page and (when asked) a shop, over the fixture levels.
struct Game {
    // Declared first so that the engine is up before the constructor creates objects, and is taken
    // down after the other members.
    std::unique_ptr<engine::testing::Harness> h = std::make_unique<engine::testing::Harness>();
    ClassicGameModeController* classic = nullptr;
    RecordingPage* page = nullptr;
    Shop* shop = nullptr;
    std::vector<bool> exits;
    int wins = 0;
    int returnsToStart = 0;
    int rewardedWatched = 0;
    int skinsUnlocked = 0;

    // Differs from 0, which builds a shop whose skins are all unlocked already.
    static constexpr int kNoShop = -1;

    // The stored classic index at start; the shop's locked skins of page 2; a store file that
    // survives the harness (a restart of the game).
    explicit Game(int classicIndex = 0, int lockedSkins = kNoShop, const std::filesystem::path& store = {}) {
        // Has to come before the first call of Level, which looks up its templates under this
        // root.
        h->SetAssetsRoot(kFixtureAssets);
        // Opened before the index is written and before a component can read its progress, so both
        // use this file.
        if (!store.empty() && !Prefs::OpenFile(store)) ADD_FAILURE() << "the store cannot be opened";
        // An index of 0 is not written. A restarted Game passes 0 and so goes on from the index
        // already in the store.
        if (classicIndex) Prefs::SetInt("classic_LevelIndex", classicIndex);
        if (lockedSkins >= 0) {
            shop = &engine::SceneObject::Create("Shop").AddComponent<Shop>();
            for (int i = 0; i < lockedSkins; ++i)
                shop->lockedOnPage2.push_back(std::make_unique<Skin>("skin" + std::to_string(i)));
        }
        auto& levels = engine::SceneObject::Create("LevelManager").AddComponent<LevelManager>();
        levels.levelGoAwaySpeed = 0.5f;
        levels.levelGoInSpeed = 0.5f;
        page = &engine::SceneObject::Create("SpecialLevelCanvas").AddComponent<RecordingPage>();
        auto& root = engine::SceneObject::Create("GameModeManager");
        classic = &engine::SceneObject::Create("classic", &root).AddComponent<ClassicGameModeController>();
        // The level lists are filled before GameModeManager is added to the root further down, so
        // the mode is complete by the time the manager comes into being.
        for (const char* n : {"Classic_01", "Classic_02"}) classic->levelTemplates.emplace_back(Level(n));
        for (const char* n : {"Bonus_01", "Bonus_02"}) classic->specialLevels.emplace_back(Level(n));
        for (const char* n : {"Surprise_01", "Surprise_02"}) classic->surpriseLevels.emplace_back(Level(n));
        classic->surpriseLevelsApparitionRates = {3, 5};
        classic->specialLevelCanvas = page;
        auto& star = engine::SceneObject::Create("star", &root).AddComponent<CatchTheStarGameModeController>();
        star.levelTemplates.emplace_back(Level("Classic_02"));
        root.AddComponent<GameModeManager>();
        // Takes the place of the camera move: each request to put the shot back just adds one to
        // the counter.
        GameModeController::TransitionToStartCamera = [this] { ++returnsToStart; };
        // The handlers hold a pointer to this Game, so it must stay at the address where it was
        // built.
        GameEvents::OnExitSpecialLevel.Subscribe([this](bool won) { exits.push_back(won); });
        GameEvents::OnWinCurrentLevel.Subscribe([this](bool) { ++wins; });
        GameEvents::OnRewardedWatched.Subscribe([this] { ++rewardedWatched; });
        GameEvents::OnSkinUnlocked.Subscribe([this] { ++skinsUnlocked; });
        // Runs the first frame, after which tests expect a current level and, at index 5, an
        // opened page.
        h->Step();
    }

    LevelController& Current() const { return *LevelManager::CurrentLevel; }
    // In the Bonus fixtures 0 is the Easy hole, 1 the Medium and 2 the Hard one. A wrong index
    // throws instead of reading past the end.
    HoleController& Hole(size_t i) const { return *Current().Holes.at(i); }
    const std::string& Playing() const { return LevelManager::CurrentLevelTemplateName; }
    void Launch() const { GameEvents::OnLaunchedBall.Raise(); }
    void Fall() const { GameEvents::OnBallEnteredLoseTrigger.Raise({0, -5, 0}); }
    // The launch comes first because it is what spends the ball. Tests that raise the hole event
    // alone leave the ball count as it is.
    void Sink(size_t hole) const {
        Launch();
        GameEvents::OnBallEnteredHole.Raise(&Hole(hole));
    }
    // Uses up a full set of three balls, which brings the level to its no-more-balls state.
    void MissThreeTimes() const {
        for (int i = 0; i < 3; ++i) {
            Launch();
            Fall();
        }
    }
    void BuyBalls(device::AdResult result) {
        // The answer must be in place before the click asks for the video; the frames afterwards
        // let it reach the mode.
        device::Device::Activity().ScriptResult(ChannelAdsManager::getMoreBalls, result, 1);
        GameEvents::OnClickedGetMoreBalls.Raise();
        h->Step(3);
    }
    // The key is part of the stored format and has to be spelled exactly as the mode writes it,
    // odd spelling included.
    bool Taken(int index) const { return Prefs::GetInt("SaveHodeProgress_inactive" + std::to_string(index)) == 1; }
};

TEST(ClassicSpecialLevel, PlaysAtPositiveMultiplesOfFiveUntilPlayedAndRotatesItsTemplates) {
    struct Case {
        int index;
        int lastPlayed;
        bool debugSwitch;
        bool special;
    };
    // Index 10 is special while the last one played is -1 but not once it is 10 itself. The switch
    // forces a special level even at 7, and at 0 with 0 already played.
    const Case cases[] = {
        {0, -1, false, false}, {4, -1, false, false}, {5, -1, false, true},  {10, -1, false, true},
        {15, 10, false, true}, {10, 10, false, false}, {7, -1, true, true},  {0, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        Game g;
        // The Game was built at index 0, so index and last played level are set afterwards and the
        // question is asked directly, without loading a level.
        g.classic->SetLevelIndex(c.index);
        ClassicGameModeController::SetLastSpecialLevelIndex(c.lastPlayed);
        ChannelAdsManager::isSpecialRewardLevel = c.debugSwitch;
        EXPECT_EQ(g.classic->IsSpecialRewardLevel(), c.special);
        EXPECT_EQ(g.classic->IsLastLevelInColorBatch(), c.special) << "a special level ends a colour batch";
        EXPECT_FALSE(g.classic->IsLastLevel());
        // The switch is static and outlives this Game; left on, it would turn the next cases and
        // tests into special levels.
        ChannelAdsManager::isSpecialRewardLevel = false;
    }
    Game g(5);
    EXPECT_EQ(g.Playing(), "Bonus_01");
    // With two templates index 3 wraps round: 3 modulo 2 is 1, the second one.
    ClassicGameModeController::SetSpecialLevelIndex(3);
    EXPECT_EQ(g.classic->GetLevelTemplate()->Name(), "Bonus_02") << "index 3 of a rotation of two";
}

TEST(ClassicSpecialLevel, PreparingOpensThePageAndShowsEveryHolesCoins) {
    Game g(5);
    // The level manager starts first here: the mode's own start must not close the page again.
    EXPECT_EQ(g.page->calls, (std::vector<std::string>{"Open", "ResetBalls", "FlashOpen"}));
    // A fatal check, as the loop below relies on there being three holes.
    ASSERT_EQ(g.Current().Holes.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(g.Hole(i).HasSpecialReward);
        EXPECT_EQ(g.Hole(i).HoleRewardType, HoleRewardType::Coins) << "no shop: coins only";
    }
    // Without a shop there is no skin to place, so the search for a Hard hole must not complain
    // either.
    EXPECT_FALSE(g.h->ConsoleHas("Hard", engine::LogLevel::Error));
    EXPECT_EQ(g.classic->BallCount(), 3);
}

TEST(ClassicSpecialLevel, EachLaunchSpendsABallAndTheThirdMissShowsTheNoMoreBallsPopup) {
    Game g(5);
    // Two misses out of three balls leave one, and the pop-up has to wait until that one is lost
    // too.
    for (int i = 0; i < 2; ++i) {
        g.Launch();
        g.Fall();
    }
    EXPECT_EQ(g.classic->BallCount(), 1);
    EXPECT_EQ(g.page->Count("ShowNoMoreBallsPopup"), 0);
    g.Launch();
    g.Fall();
    EXPECT_EQ(g.classic->BallCount(), 0);
    EXPECT_EQ(g.page->Count("RemoveNextBall"), 3);
    EXPECT_EQ(g.page->Count("ShowNoMoreBallsPopup"), 1);
    const SpecialLevelData& data = *g.classic->GetSpecialLevelData();
    EXPECT_EQ(data.BallsLaunched, 3);
    EXPECT_EQ(data.BallsMissed, 3);
    // The rotation moves from 0 to 1 as soon as the last ball is missed, before the player has
    // answered the pop-up.
    EXPECT_EQ(ClassicGameModeController::SpecialLevelIndex(), 1) << "counted as played once the balls ran out";
    EXPECT_EQ(ClassicGameModeController::LastSpecialLevelIndex(), 5);
    EXPECT_EQ(g.wins, 0);
}

TEST(ClassicSpecialLevel, TheLastBallSunkWithHolesLeftPaysAndThenOffersMoreBalls) {
    Game g(5);
    for (int i = 0; i < 2; ++i) {
        g.Launch();
        g.Fall();
    }
    // The third launch empties the stock while the ball is still on its way, yet the Medium hole
    // pays its 20 coins. Holes 0 and 2 are left, so the level offers more balls instead of ending.
    g.Sink(1);
    EXPECT_EQ(InventoryManager::CoinAmount(), 20);
    EXPECT_EQ(g.page->Count("ShowNoMoreBallsPopup"), 1);
    EXPECT_TRUE(g.exits.empty());
    // The single return belongs to the sunk ball; the two falls before it add none.
    EXPECT_EQ(g.returnsToStart, 1);
}

TEST(ClassicSpecialLevel, DecliningMoreBallsLeavesOnceAndTheOrdinaryLevelFollows) {
    Game g(5);
    g.MissThreeTimes();
    GameEvents::OnClickedSpecialLevelNoThanks.Raise();
    // One entry with false: the level was left without being won, and was reported once.
    EXPECT_EQ(g.exits, std::vector<bool>{false});
    EXPECT_EQ(ClassicGameModeController::SpecialLevelIndex(), 1) << "the rotation moves on once, not twice";
    EXPECT_EQ(g.page->Count("FlashClose"), 1);
    // Enough time for the old level to go and the next one to arrive before its name is read.
    g.h->Advance(1);
    // Finding the prefix at position 0 accepts either ordinary level, since it doesn't matter here
    // which one follows.
    EXPECT_EQ(g.Playing().rfind("Classic_", 0), 0u) << g.Playing();
    EXPECT_EQ(g.classic->LevelIndex(), 5) << "a special level never moves the classic index";
}

TEST(ClassicSpecialLevel, AWatchedVideoRefillsTheBallsAndMakesTheLevelLiveAgain) {
    Game g(5);
    g.MissThreeTimes();
    // A video that wasn't watched changes nothing: no balls, no event, and the pop-up stays up.
    g.BuyBalls(device::AdResult::False);
    EXPECT_EQ(g.classic->BallCount(), 0);
    EXPECT_EQ(g.page->Count("HideNoMoreBallsPopup"), 0);
    EXPECT_EQ(g.rewardedWatched, 0);

    g.BuyBalls(device::AdResult::True);
    EXPECT_EQ(g.classic->BallCount(), 3);
    EXPECT_EQ(g.rewardedWatched, 1);
    EXPECT_EQ(g.page->Count("HideNoMoreBallsPopup"), 1);
    EXPECT_EQ(g.page->Count("ActivateAllBalls"), 1);
    EXPECT_TRUE(g.classic->IsSpecialRewardLevel());
    // Running out of balls had already moved the rotation to 1. Buying balls takes that step back,
    // so that winning later can count it again and still end at 1.
    EXPECT_EQ(ClassicGameModeController::SpecialLevelIndex(), 0);
    // Both requests count, the refused one as well, whereas the rewarded event above came once.
    EXPECT_EQ(g.classic->GetSpecialLevelData()->RewardedsWatched, 2) << "counted when asked for";

    // The three bought balls are exactly enough for the three holes, none of which had been taken.
    for (size_t hole = 0; hole < 3; ++hole) g.Sink(hole);
    EXPECT_EQ(g.exits, std::vector<bool>{true});
    EXPECT_EQ(ClassicGameModeController::SpecialLevelIndex(), 1) << "won after buying balls: one step";
}

TEST(ClassicSpecialLevel, CoinHolesPayAtOnceAndTheLastOneEndsTheLevel) {
    Game g(5);
    g.Sink(0);
    EXPECT_EQ(InventoryManager::CoinAmount(), 10);
    EXPECT_EQ(g.classic->BallCount(), 2) << "as the launch left it";
    EXPECT_FALSE(g.Hole(0).IsActive);
    EXPECT_TRUE(g.Taken(0));
    EXPECT_EQ(g.returnsToStart, 1) << "the shot is put back";
    EXPECT_TRUE(g.classic->GetSpecialLevelData()->EasyHoleWon);
    EXPECT_FALSE(g.classic->GetSpecialLevelData()->HardHoleWon);

    // Raised without a launch, to test the taken hole alone: no ball is spent and the coins stay
    // at 10.
    GameEvents::OnBallEnteredHole.Raise(&g.Hole(0));
    EXPECT_EQ(InventoryManager::CoinAmount(), 10) << "a taken hole never pays again";

    // The Hard hole adds 30 and the Medium one 20 to the first 10, which makes 60. The exit may
    // come only with the last of them, whatever the order.
    g.Sink(2);
    EXPECT_TRUE(g.exits.empty());
    g.Sink(1);
    EXPECT_EQ(InventoryManager::CoinAmount(), 60);
    EXPECT_EQ(g.exits, std::vector<bool>{true});
    EXPECT_TRUE(g.classic->Finished());
    // The launches had brought the count down to 0; the end of the level fills it up and clears
    // the taken flags, so the next special level starts whole.
    EXPECT_EQ(g.classic->BallCount(), 3) << "three balls stored for the next special level";
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(g.Taken(i));
    EXPECT_EQ(g.classic->GetSpecialLevelData()->BallsInHole, 3);
    EXPECT_EQ(g.wins, 0) << "a special level reports its own end, never a win";
    EXPECT_EQ(ClassicGameModeController::SpecialLevelIndex(), 1);
}

TEST(ClassicSpecialLevel, TheHardHolePaysAShopSkinAndTheExitWaitsForThePopup) {
    Game g(5, 1);
    HoleController& hard = g.Hole(2);
    ASSERT_EQ(hard.HoleRewardType, HoleRewardType::Skin);
    // One entry means the shop was asked once, and for page 2; the other holes never ask.
    EXPECT_EQ(g.shop->pagesAsked, std::vector<int>{2});
    EXPECT_EQ(g.Hole(0).HoleRewardType, HoleRewardType::Coins);

    // Its display shows the skin's picture in place of the coins.
    auto& coins = engine::SceneObject::Create("Coins");
    auto& skinDisplay = engine::SceneObject::Create("SkinReward");
    // The displays are attached after the level was prepared, so UpdateView has to be called by
    // hand to apply the reward type to them.
    hard.coinRewardParent = &coins;
    hard.skinRewardParent = &skinDisplay;
    hard.skinRewardImage =
        &engine::RectTransform::Create("Picture", &skinDisplay).GetSceneObject().AddComponent<engine::Image>();
    hard.UpdateView();
    EXPECT_FALSE(coins.ActiveSelf());
    EXPECT_TRUE(skinDisplay.ActiveSelf());
    EXPECT_EQ(hard.skinRewardImage->sprite.Get(), &g.shop->lockedOnPage2.front()->picture);

    // The skin hole is sunk last on purpose: it takes the final hole and shows the pop-up in the
    // same moment, which is the case where the exit is held back.
    g.Sink(0);
    g.Sink(1);
    g.Sink(2);
    Skin& skin = *g.shop->lockedOnPage2.front();
    EXPECT_EQ(skin.unlocks, std::vector<bool>{true}) << "unlocked with the shop's notification";
    EXPECT_EQ(g.skinsUnlocked, 1);
    EXPECT_EQ(g.page->skinShown, "skin0");
    EXPECT_EQ(InventoryManager::CoinAmount(), 30) << "the skin hole pays no coins";
    EXPECT_TRUE(g.exits.empty()) << "the exit waits for the pop-up";
    EXPECT_TRUE(g.classic->Finished());
    EXPECT_EQ(g.returnsToStart, 3);
    // The level is booked as played before the exit, so a player who quits now doesn't get it
    // again.
    EXPECT_FALSE(g.classic->IsSpecialRewardLevel()) << "counted as played while the pop-up is up";
    GameEvents::OnBallEnteredHole.Raise(&g.Hole(0));
    EXPECT_EQ(g.wins, 0) << "a taken hole wins nothing";
    EXPECT_EQ(InventoryManager::CoinAmount(), 30);

    // Plays the part of the closing pop-up. The exit is reported now, but the rotation was moved
    // earlier and must not move a second time.
    g.classic->ExitSpecialLevel(true);
    EXPECT_EQ(g.exits, std::vector<bool>{true});
    EXPECT_EQ(ClassicGameModeController::SpecialLevelIndex(), 1) << "one step for the level";
}

TEST(ClassicSpecialLevel, ASkinTakenBeforeTheLastCoinHoleStillEndsTheLevelAtOnce) {
    Game g(5, 1);
    // Here the skin comes first, so its pop-up belongs to a level that goes on and must not hold
    // back the exit after the last coin hole.
    g.Sink(2);
    EXPECT_EQ(g.page->Count("ShowUnlockedSkinPopup"), 1);
    EXPECT_TRUE(g.classic->IsSpecialRewardLevel()) << "holes are left: the level goes on";
    g.Sink(0);
    g.Sink(1);
    EXPECT_EQ(g.exits, std::vector<bool>{true});
}

TEST(ClassicSpecialLevel, WithoutASkinToPayEveryHolePaysCoins) {
    struct Case {
        const char* name;
        int lockedSkins;
        const char* special;
        const char* error;
    };
    const Case cases[] = {
        {"no shop", -1, "Bonus_01", nullptr},
        {"every skin unlocked", 0, "Bonus_01", nullptr},
        {"no Hard hole", 1, "Bonus_NoHard", "Did not find any hole tagged as 'Hard'."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game g(0, c.lockedSkins);
        // Swapped in while an ordinary level is playing. Index 5 and the skip event then make the
        // level manager pick the special level from the new list.
        g.classic->specialLevels = {Level(c.special)};
        g.classic->SetLevelIndex(5);
        GameEvents::OnSkipLevel.Raise();
        ASSERT_EQ(g.Playing(), c.special);
        for (auto& hole : g.Current().Holes) EXPECT_EQ(hole->HoleRewardType, HoleRewardType::Coins);
        // One comparison covers both kinds of case: a named error has to be in the console, and
        // without one no error that mentions Hard may be there.
        EXPECT_EQ(g.h->ConsoleHas(c.error ? c.error : "Hard", engine::LogLevel::Error), c.error != nullptr);
    }
}

struct TempStore {
    std::filesystem::path path;
    explicit TempStore(const char* name) : path(std::filesystem::temp_directory_path() / name) {
        // Clears what an interrupted run may have left behind; an old store would bring its own
        // progress into the test.
        std::filesystem::remove(path);
    }
    ~TempStore() { std::filesystem::remove(path); }
};

TEST(ClassicSpecialLevel, AGameQuitMidLevelResumesWithItsTakenHolesAndBallsLeft) {
    // Declared before the Games, so it is destroyed after them and the file goes last.
    TempStore store("classic-special-resume.db");
    {
        // The inner block ends the first Game and its harness before the second one opens the same
        // file.
        Game g(5, Game::kNoShop, store.path);
        g.Sink(0);
        // Written out explicitly, so the restart finds the taken hole, the ball count and the
        // coins in the file.
        ASSERT_TRUE(Prefs::Save());
    }
    // No index is given, so the 5 from the first run is used, and with it the unfinished special
    // level comes back.
    Game g(0, Game::kNoShop, store.path);
    EXPECT_EQ(g.Playing(), "Bonus_01");
    EXPECT_TRUE(g.classic->NeedRecoverSpecialRewardLevel);
    EXPECT_EQ(g.classic->BallCount(), 2);
    EXPECT_FALSE(g.Hole(0).IsActive) << "taken before the quit";
    EXPECT_TRUE(g.Hole(1).IsActive);
    EXPECT_EQ(InventoryManager::CoinAmount(), 10);
    // The store is closed before TempStore removes its file.
    Prefs::Close();
}

TEST(ClassicSpecialLevel, AGameQuitAtTheSkinPopupDoesNotPayTheSkinAgain) {
    TempStore store("classic-special-skin-quit.db");
    {
        // Two skins are locked, and the second Game builds a new shop with two again, so a level
        // that came back would have a skin to pay.
        Game g(5, 2, store.path);
        for (size_t hole = 0; hole < 3; ++hole) g.Sink(hole);
        ASSERT_TRUE(g.exits.empty());
        ASSERT_TRUE(Prefs::Save());
    }
    Game g(0, 2, store.path);
    EXPECT_EQ(g.Playing().rfind("Classic_", 0), 0u) << g.Playing();
    EXPECT_EQ(ClassicGameModeController::SpecialLevelIndex(), 1);
    Prefs::Close();
}

TEST(ClassicSpecialLevel, AModeChangeDropsThePendingLevelWithItsBallsAndTakenHoles) {
    Game g(5);
    g.Sink(0);
    ASSERT_TRUE(g.Taken(0));
    GameModeManager::SetCurrentGameMode(GameMode::star);
    // Leaving the mode books the level as played, which is why the return to classic brings an
    // ordinary level although the index is still 5.
    EXPECT_EQ(ClassicGameModeController::LastSpecialLevelIndex(), 5);
    EXPECT_EQ(g.classic->BallCount(), 3);
    EXPECT_FALSE(g.Taken(0));
    GameModeManager::SetCurrentGameMode(GameMode::classic);
    EXPECT_EQ(g.Playing().rfind("Classic_", 0), 0u) << "the ordinary level of the index";

    // The next special level starts afresh.
    g.classic->SetLevelIndex(10);
    GameEvents::OnSkipLevel.Raise();
    // The first template again: dropping the level marked it as played but did not move the
    // rotation on.
    ASSERT_EQ(g.Playing(), "Bonus_01");
    for (auto& hole : g.Current().Holes) EXPECT_TRUE(hole->IsActive);
    EXPECT_EQ(g.classic->BallCount(), 3);
}

TEST(ClassicSurpriseLevel, RatesSpaceTheSurprisesAndTheLastRateStays) {
    Game g;
    g.classic->surpriseLevelStartIndex = 2;
    // Index 1 lies below the start index of 2, so asking for a template must leave the surprise
    // count at 0.
    g.classic->SetLevelIndex(1);
    EXPECT_EQ(g.classic->GetLevelTemplate()->Name(), "Classic_02");
    EXPECT_EQ(ClassicGameModeController::SurpriseLevelApparitionCount(), 0) << "below the start index nothing counts";

    // The index stays at 3 through the whole loop. GetLevelTemplate is more than a getter here:
    // each call counts towards the next surprise, so calling it once too often shifts the result.
    g.classic->SetLevelIndex(3);
    std::vector<std::string> surprises;
    std::vector<int> at;
    for (int call = 1; call <= 21; ++call) {
        std::string name = g.classic->GetLevelTemplate()->Name();
        if (name.rfind("Surprise_", 0) == 0) {
            surprises.push_back(name);
            at.push_back(call);
        }
    }
    // The first surprise comes on call 3 under the rate of 3. The rate of 5 then applies, and as
    // it is the last in the list it stays, with six calls from one surprise to the next: 9, 15 and
    // 21.
    EXPECT_EQ(at, (std::vector<int>{3, 9, 15, 21}));
    EXPECT_EQ(surprises, (std::vector<std::string>{"Surprise_01", "Surprise_02", "Surprise_01", "Surprise_02"}));
    EXPECT_EQ(g.classic->SurpriseLevelApparitionRatesIndex(), 1) << "kept at the last rate";
    EXPECT_TRUE(g.h->ConsoleHas("Loading surprise level."));
}

TEST(ClassicMode, EveryEndOfAnOrdinaryOrSpecialShotReportsALevelClearToTheChannel) {
    struct Case {
        const char* name;
        GameMode mode;
        int index;
        // A plain function pointer is enough, since the lambdas capture nothing and raise static
        // events.
        void (*end)();
        const char* report;  // none: the channel hears nothing
    };
    const Case cases[] = {
        {"win", GameMode::classic, 1, [] { GameEvents::OnBallEnteredHole.Raise(nullptr); }, "--OnLevelClear classic2"},
        {"fall", GameMode::classic, 1, [] { GameEvents::OnBallEnteredLoseTrigger.Raise({}); }, "--OnLevelClear classic2"},
        {"reset", GameMode::classic, 1, [] { GameEvents::OnClickedResetButton.Raise(); }, "--OnLevelClear classic2"},
        {"skip", GameMode::classic, 1, [] { GameEvents::OnClickedSkipLevelButton.Raise(); }, "--OnLevelClear classic2"},
        {"reset in a special level", GameMode::classic, 5, [] { GameEvents::OnClickedResetButton.Raise(); },
         "--OnLevelClear luck1"},
        {"fall in star mode", GameMode::star, 1, [] { GameEvents::OnBallEnteredLoseTrigger.Raise({}); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game g(c.index);
        // Set after the Game is built, as that starts in classic mode; the star case needs the
        // change before its shot ends.
        GameModeManager::SetCurrentGameMode(c.mode);
        c.end();
        // Checks both directions: a case without a report fails if the channel hears of a level
        // clear at all. Where one is due, index 1 is reported as classic2, one higher than the
        // index.
        EXPECT_EQ(g.h->ConsoleHas("--OnLevelClear"), c.report != nullptr);
        if (c.report) {
            EXPECT_TRUE(g.h->ConsoleHas(c.report));
        }
    }
}

TEST(SpecialLevelData, TheTimeSpentCountsWholeSecondsMinutesIncluded) {
    // The fraction is dropped, so 59900 ms gives 59. The value of 75400 ms must give 75 and not
    // 15, which would be the seconds part of a minute and a quarter.
    const std::pair<int64_t, int> elapsed[] = {{900, 0}, {59900, 59}, {75400, 75}, {125000, 125}};
    for (auto [ms, seconds] : elapsed) {
        engine::testing::Harness h;
        // The clock is set before the data is created, because the creation fixes the start time;
        // moving the clock afterwards makes the elapsed time exact without waiting.
        h.Clock().SetUtcNowMs(1718000000000);
        SpecialLevelData data;
        h.Clock().SetUtcNowMs(1718000000000 + ms);
        EXPECT_EQ(data.SecondsSinceStart(), seconds) << ms << " ms";
    }
}

}  // namespace
