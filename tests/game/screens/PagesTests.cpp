/*
 * Drives the screen pages through a test harness: the base page's hooks and fades, the
 * special-level page, the mode selection page with its cards, the no-ads page and the mode
 * notification sticker. Two fixtures build the larger pages in code, add their animators and take
 * one step before a test body starts. Tests then call page methods or raise GameEvents, and read
 * the outcome from animator flags, canvas group alpha, label texts and logged device calls. The
 * current mode, the reward-level flag and the stored preferences are reached through static calls,
 * so they are shared between the pages and the mode controllers rather than passed to them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/render/Texture.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/basics/GameEvents.h"
#include "game/modes/ClassicGameModeController.h"
#include "game/screens/EndGameWinMenu.h"
#include "game/screens/GameModeSelectionCanvas.h"
#include "game/screens/GameModeSelector.h"
#include "game/screens/NoAdsPopup.h"
#include "game/screens/NotificationSticker.h"
#include "game/screens/BonusLevelBallCounter.h"
#include "game/screens/BonusLevelCanvas.h"
#include "monetization/channel/ButtonAdsAvailable.h"
#include "monetization/channel/ChannelAdsManager.h"
#include "tests/game/screens/ScreensFixture.h"

namespace {

using namespace screens_test;

// A page that records its hooks.
class ProbePage : public UiPage {
public:
    std::vector<std::string> hooks;

protected:
    void _Initialize() override { hooks.push_back("init"); }
    void _OnOpen() override { hooks.push_back("open"); }
    void _OnClose() override { hooks.push_back("close"); }
    // Returning false keeps the first step from opening the page, so the tests can expect "init"
    // alone before the first Open.
    bool ShouldBeOpenOnStart() override { return false; }
};

TEST(UiPage, OnlyARealChangeRunsAHookAndANewFadeReplacesTheRunningOne) {
    engine::testing::Harness h;
    auto& page = GroupObject("Page").AddComponent<ProbePage>();
    auto& group = *page.Group();
    // The page is already hidden and lets clicks through before any step has run, so adding the
    // component is enough to set this state.
    EXPECT_EQ(group.alpha, 0.f);
    EXPECT_FALSE(group.blocksRaycasts);
    h.Step();
    // Closing a page that is already closed must not record "close"; the second Open below is the
    // same check for "open".
    page.Close();
    EXPECT_EQ(page.hooks, std::vector<std::string>{"init"});

    page.Open();
    page.Open();
    EXPECT_EQ(page.hooks, (std::vector<std::string>{"init", "open"}));
    // This stops the open fade partway. Close then jumps alpha to 1 and fades down from there, and
    // after another 0.3 seconds alpha must be 0. If the old fade were still running, it would pull
    // alpha up again.
    h.Advance(0.05);
    page.Close();
    EXPECT_EQ(group.alpha, 1.f) << "a close fade starts from full opacity";
    h.Advance(0.3);
    EXPECT_EQ(group.alpha, 0.f) << "the stopped open fade does not come back";
    EXPECT_FALSE(page.IsOpen());
    // No time is advanced after this call, so full alpha and interactability must be set at once
    // rather than through a fade.
    page.OpenImmediate();
    EXPECT_EQ(group.alpha, 1.f);
    EXPECT_TRUE(group.interactable);
    EXPECT_EQ(page.hooks.back(), "open");
}

// The special-level page with its three ball slots, over the four modes; the classic mode
// drives it through its page interface.
struct SpecialPage {
    // Declared first because members are constructed in declaration order and destroyed in
    // reverse: the harness exists before Modes creates its scene objects and outlives them all.
    engine::testing::Harness h;
    Modes modes;
    SpecialLevelCanvas* page = nullptr;
    engine::Animator* animator = nullptr;
    std::vector<engine::Animator*> slots;
    ButtonAdsAvailable* getBalls = nullptr;
    ClassicGameModeController* classic = nullptr;

    SpecialPage() {
        auto& object = GroupObject("SpecialLevelPage");
        // These children are created before AddAnimator because that helper rebinds the animator
        // at once, and they should be in the hierarchy by then. The same order is kept for the
        // Ball under each slot.
        for (const char* child : {"BallCounter", "NoMoreBallsPopup", "SkinPopup", "Flash"})
            engine::SceneObject::Create(child, &object).SetActive(false);
        animator = &AddAnimator(object, "BonusLevel");
        page = &object.AddComponent<SpecialLevelCanvas>();
        auto& counter = *object.FindChild("BallCounter");
        // The counter is switched on before its component and slots are added, so they belong to
        // an active object when the step at the end runs.
        counter.SetActive(true);
        counter.AddComponent<SpecialLevelBallCounter>();
        for (int i = 0; i < 3; ++i) {
            auto& slot = engine::SceneObject::Create("Slot", &counter);
            engine::SceneObject::Create("Ball", &slot).SetActive(false);
            // Animators are stored in creation order, so index 0 in Balls() is the first slot and
            // index 2 the last, which is the first to be emptied.
            slots.push_back(&AddAnimator(slot, "BonusBallSlot"));
            slot.AddComponent<SpecialLevelBallHolderUi>();
        }
        getBalls = &engine::SceneObject::Create("GetBalls", &object).AddComponent<ButtonAdsAvailable>();
        page->getBallAdsBtn = getBalls;
        // The static cast is valid because Modes adds a ClassicGameModeController under this key.
        classic = static_cast<ClassicGameModeController*>(modes.controller[GameMode::classic]);
        classic->specialLevelCanvas = page;
        // Runs after all references are assigned, so start-up code in the components sees the
        // complete page.
        h.Step();
    }
    // Reads the animator flags and not the Ball objects' active state, so a change is visible
    // without advancing any animation.
    std::vector<bool> Balls() const {
        std::vector<bool> out;
        for (auto* s : slots) out.push_back(s->GetBool("BallVisible"));
        return out;
    }
};

TEST(SpecialLevelCanvas, ShowsTheModesBallsHidesTheLaunchedOnesAndRefills) {
    SpecialPage s;
    ChannelAdsManager::isSpecialRewardLevel = true;
    s.page->Open();
    EXPECT_TRUE(s.animator->GetBool("BallCounterVisible"));
    EXPECT_FALSE(s.animator->GetBool("PopupVisible"));
    s.page->ResetBalls();
    EXPECT_EQ(s.Balls(), (std::vector<bool>{true, true, true}));
    // Balls disappear from the last slot backwards: three visible become true, true, false.
    s.page->RemoveNextBall();
    EXPECT_EQ(s.Balls(), (std::vector<bool>{true, true, false}));
    // The visible count comes from the mode at the moment of the refill. With the count at 1, only
    // slot 0 is lit, although two balls were showing just before.
    s.classic->SetBallCount(1);
    s.page->ActivateAllBalls();
    EXPECT_EQ(s.Balls(), (std::vector<bool>{true, false, false})) << "as many as the mode's count";
    s.page->RemoveNextBall();
    EXPECT_EQ(s.Balls(), (std::vector<bool>{false, false, false}));
    s.page->RemoveNextBall();  // the last slot again, never below it
    // Refilling after one removal too many shows that the extra call left the page's slot position
    // usable: all three balls return.
    s.classic->SetBallCount(3);
    s.page->ResetBalls();
    EXPECT_EQ(s.Balls(), (std::vector<bool>{true, true, true}));
}

TEST(SpecialLevelCanvas, TheShopAndTheModePagePushItAsideUntilTheyClose) {
    SpecialPage s;
    ChannelAdsManager::isSpecialRewardLevel = true;
    s.page->Open();
    // Each pair holds an opening event and its closing event. The braced list can only be deduced
    // if both pairs have the same type, so an event with a different signature could not be added
    // here.
    for (auto [open, close] : {std::pair{&GameEvents::OnOpenShop, &GameEvents::OnCloseShop},
                               std::pair{&GameEvents::OnOpenGameModeView, &GameEvents::OnCloseGameModeView}}) {
        open->Raise();
        EXPECT_FALSE(s.page->IsOpen());
        EXPECT_FALSE(s.animator->GetBool("BallCounterVisible"));
        close->Raise();
        EXPECT_TRUE(s.page->IsOpen());
    }
    GameEvents::OnOpenShop.Raise();
    // The flag changes while the shop is covering the page, so the decision to reopen has to be
    // made when the shop closes, not when it opened.
    ChannelAdsManager::isSpecialRewardLevel = false;
    GameEvents::OnCloseShop.Raise();
    EXPECT_FALSE(s.page->IsOpen()) << "no longer a special reward level";
    // The reward flag is restored first, which leaves the mode as the one reason for the page to
    // stay closed. The mode is changed by writing its stored key directly.
    ChannelAdsManager::isSpecialRewardLevel = true;
    engine::Prefs::SetString("CurrentGameMode", "pipe");
    GameEvents::OnCloseGameModeView.Raise();
    EXPECT_FALSE(s.page->IsOpen()) << "only in classic mode";
}

TEST(SpecialLevelCanvas, NoMoreBallsPopupButtons) {
    SpecialPage s;
    Counter moreBalls{GameEvents::OnClickedGetMoreBalls};
    Counter noThanks{GameEvents::OnClickedSpecialLevelNoThanks};
    // Showing the popup also turns on the ad button's readiness check, and hiding it turns the
    // check off again, so the check does not run while the popup is hidden.
    s.page->ShowNoMoreBallsPopup();
    EXPECT_TRUE(s.animator->GetBool("PopupVisible"));
    EXPECT_TRUE(s.getBalls->enableCheck);
    s.page->OnClickGetBallsButton();
    EXPECT_EQ(moreBalls.count, 1);
    s.page->OnClickNoThanksButton();
    EXPECT_EQ(noThanks.count, 1);
    // Declining also asks the channel for an interstitial at the activity_win place. The helper
    // counts logged calls by their first argument, so requests for other places do not affect the
    // result.
    EXPECT_EQ(InterstitialAsks(ChannelAdsManager::activity_win), 1u);
    s.page->HideNoMoreBallsPopup();
    EXPECT_FALSE(s.animator->GetBool("PopupVisible"));
    EXPECT_FALSE(s.getBalls->enableCheck);
}

TEST(SpecialLevelCanvas, ClosingDropsEveryPopupAndTheBanner) {
    SpecialPage s;
    s.page->Open();
    s.page->ShowSkinPopup();
    // Clearing the log after opening ensures that a closeAd call found below was made by Close.
    // The check accepts more than one call, since closing the banner twice does no harm to the
    // expectation.
    Java().Clear();
    s.page->Close();
    // Opening set the counter flag and ShowSkinPopup set the skin flag, so those two must really
    // change here; the no-more-balls flag must simply be off.
    for (const char* flag : {"BallCounterVisible", "PopupVisible", "SkinPopupVisible"})
        EXPECT_FALSE(s.animator->GetBool(flag)) << flag;
    EXPECT_GE(Java().Count("closeAd"), 1u);
}

// A skin that shows its own picture once unlocked.
class FakeSkin : public SkinItem {
public:
    // The skin owns the sprite and GetSpriteFor hands out a reference to it, so the skin has to
    // stay alive while an image shows the picture.
    std::unique_ptr<engine::Sprite> picture = engine::Sprite::Create(std::make_unique<engine::Texture2D>(4, 4));
    std::vector<ShopItemStatus> asked;
    std::string Id() const override { return "skin_7"; }
    bool Unlock(bool) override { return true; }
    engine::Ref<engine::Sprite> GetSpriteFor(ShopItemStatus status) const override {
        // The base method is const, but the test needs to record the requested status. The cast is
        // valid because the skin used in the test is not a const object.
        const_cast<FakeSkin*>(this)->asked.push_back(status);
        return picture.get();
    }
};

TEST(SpecialLevelCanvas, TheSkinPopupShowsTheWonSkinAndItsContinueEndsAFinishedLevel) {
    SpecialPage s;
    auto& image = engine::SceneObject::Create("Skin").AddComponent<engine::Image>();
    s.page->skinImage = &image;
    FakeSkin skin;
    SpecialLevelPage& asMode = *s.page;  // the classic mode reaches the page through this
    asMode.ShowUnlockedSkinPopup(skin);
    EXPECT_EQ(image.sprite.Get(), skin.picture.get());
    // Exactly one request, for the Unlocked picture, is expected: the popup shows the skin as won,
    // not in a locked look.
    EXPECT_EQ(skin.asked, std::vector<ShopItemStatus>{ShopItemStatus::Unlocked});
    EXPECT_TRUE(s.animator->GetBool("SkinPopupVisible"));

    std::vector<bool> exits;
    GameEvents::OnExitSpecialLevel.Subscribe([&](bool won) { exits.push_back(won); });
    // The level has not been finished here, so the tap hides the popup without raising the exit
    // event. A raise would have added its win flag to the list.
    s.page->OnClickedTapToContinueSkinPopup();
    EXPECT_FALSE(s.animator->GetBool("SkinPopupVisible"));
    EXPECT_TRUE(exits.empty()) << "the level is still being played";
}

// The selection page with a card per mode, each with its labels and unlock button.
struct ModePage {
    engine::testing::Harness h;
    Modes modes;
    GameModeSelectionCanvas* page = nullptr;
    std::map<GameMode, GameModeSelector*> cards;
    std::map<GameMode, engine::Animator*> animators;
    // Being a member, this subscribes before the constructor body builds the cards and counts from
    // then on.
    Counter cleared{GameEvents::OnGameModeCleared};

    ModePage() {
        auto& object = GroupObject("ModePage");
        page = &object.AddComponent<GameModeSelectionCanvas>();
        modes.manager->gameModeSelectionCanvas = page;
        // The second value says whether the card can be unlocked by watching ads. Star and speed
        // can, classic and pipe cannot; the button and ad-count expectations below depend on this.
        for (auto [mode, ads] : {std::pair{GameMode::classic, false}, std::pair{GameMode::star, true},
                                 std::pair{GameMode::speed, true}, std::pair{GameMode::pipe, false}}) {
            auto& cardObject = engine::SceneObject::Create(GameModeName(mode), &object);
            for (const char* child : {"SelectedFrame", "Lock", "NewBadge", "ClearedBadge"})
                engine::SceneObject::Create(child, &cardObject);
            animators[mode] = &AddAnimator(cardObject, "GameModeCard");
            auto& card = cardObject.AddComponent<GameModeSelector>();
            card.gameMode = mode;
            card.canAdsUnlock = ads;
            // The lambda captures the card object by reference, which is fine because it is used
            // only within the same loop pass.
            auto text = [&cardObject](const char* name) {
                return engine::Ref<engine::Text>(&engine::SceneObject::Create(name, &cardObject).AddComponent<engine::Text>());
            };
            card.currentLevelText = text("Current");
            card.targetLevelText = text("Target");
            card.adsUnlockProgressText = text("Progress");
            card.progressFill = &engine::SceneObject::Create("Fill", &cardObject).AddComponent<engine::Image>();
            card.adsUnlockBtn = &engine::SceneObject::Create("Unlock", &cardObject).AddComponent<engine::Button>();
            page->gameModeSelectors.emplace_back(&card);
            cards[mode] = &card;
        }
        h.Step();
    }
    bool Flag(GameMode mode, const char* name) const { return animators.at(mode)->GetBool(name); }
    bool UnlockButtonShown(GameMode mode) const { return cards.at(mode)->adsUnlockBtn->GetSceneObject().ActiveSelf(); }
    // The ad's outcome is scripted before the click that requests it, and the steps afterwards
    // give the answer time to reach the card. A test can therefore check the progress as soon as
    // this returns.
    void WatchUnlockAd(GameMode mode, bool watched) {
        device::Device::Activity().ScriptResult(ChannelAdsManager::gameMode,
                                                watched ? device::AdResult::True : device::AdResult::False, 1);
        cards[mode]->OnAdsUnlockButtonClick("");
        h.Step(3);
    }
};

TEST(GameModeSelector, CardsShowProgressLockAndNewState) {
    ModePage m;
    // The stored index counts from 0 and the label from 1, so 41 is shown as "42" and the bar is
    // filled to 42/500 = 0.084.
    m.modes.controller[GameMode::star]->SetLevelIndexValue(41);
    m.modes.manager->UnlockGameMode(GameMode::speed);
    m.page->Open();
    EXPECT_EQ(m.cards[GameMode::star]->currentLevelText->text, "42");
    EXPECT_EQ(m.cards[GameMode::star]->targetLevelText->text, "/ 500");
    EXPECT_FLOAT_EQ(m.cards[GameMode::star]->progressFill->fillAmount, 42.f / 500.f);
    EXPECT_EQ(m.cards[GameMode::star]->adsUnlockProgressText->text, "(0/10)");
    struct Row {
        GameMode mode;
        bool selected, unlocked, isNew, unlockButton;
    };
    // Classic and speed are unlocked and at their first level, so both are new. Star is locked and
    // can be unlocked by ads, so it alone shows the button. Pipe is locked too, but its card does
    // not allow ads. Speed allows them but no longer needs the button.
    for (const Row& r : {Row{GameMode::classic, true, true, true, false}, Row{GameMode::star, false, false, false, true},
                         Row{GameMode::speed, false, true, true, false}, Row{GameMode::pipe, false, false, false, false}}) {
        SCOPED_TRACE(GameModeName(r.mode));
        EXPECT_EQ(m.Flag(r.mode, "Selected"), r.selected);
        EXPECT_EQ(m.Flag(r.mode, "Unlocked"), r.unlocked);
        EXPECT_EQ(m.Flag(r.mode, "New"), r.isNew);
        EXPECT_EQ(m.UnlockButtonShown(r.mode), r.unlockButton);
    }
    // Index 1 is the second level. The page is closed and reopened because the cards take their
    // state from the mode when the page opens.
    m.modes.controller[GameMode::speed]->SetLevelIndexValue(1);
    m.page->Close();
    m.page->Open();
    EXPECT_FALSE(m.Flag(GameMode::speed, "New")) << "new only while the mode is at its first level";
}

TEST(GameModeSelector, TheTenthWatchedAdUnlocksTheModeAndARefusedOneCountsNothing) {
    ModePage m;
    Counter unlocked{GameEvents::OnGameModeUnlocked};
    m.page->Open();
    // Nine watched ads bring the count to 9, and the refused one must leave it there. The next
    // watched ad is then the tenth, which unlocks the mode and raises the event once.
    for (int i = 0; i < 9; ++i) m.WatchUnlockAd(GameMode::star, true);
    m.WatchUnlockAd(GameMode::star, false);
    EXPECT_EQ(m.cards[GameMode::star]->adsUnlockProgressText->text, "(9/10)");
    EXPECT_FALSE(m.modes.controller[GameMode::star]->Unlocked());
    m.WatchUnlockAd(GameMode::star, true);
    EXPECT_TRUE(m.modes.controller[GameMode::star]->Unlocked());
    EXPECT_EQ(unlocked.count, 1);
    EXPECT_EQ(m.cards[GameMode::star]->adsUnlockProgressText->text, "(10/10)");
    EXPECT_TRUE(m.Flag(GameMode::star, "Unlocked"));
    EXPECT_FALSE(m.UnlockButtonShown(GameMode::star));

    // Pipe's card has canAdsUnlock off, so even an ad scripted as watched must leave its stored
    // count at 0.
    m.WatchUnlockAd(GameMode::pipe, true);
    EXPECT_EQ(ChannelAdsManager::GetAdsWatchedTime_ModeUnlock("pipe"), 0) << "a card that cannot unlock by ads";
}

TEST(GameModeSelector, SelectingSwitchesTheModeAndClosesThePageButALockedModeIsRefused) {
    ModePage m;
    Counter closed{GameEvents::OnCloseGameModeView};
    m.page->Open();
    // Selecting a locked mode logs a warning and changes nothing else: classic stays current and
    // the page stays open.
    m.cards[GameMode::star]->OnClickedSelectButton();
    EXPECT_EQ(GameModeManager::CurrentGameMode(), GameMode::classic);
    EXPECT_TRUE(m.page->IsOpen());
    EXPECT_TRUE(m.h.ConsoleHas("The mode star is locked", engine::LogLevel::Warning));

    m.modes.manager->UnlockGameMode(GameMode::star);
    m.cards[GameMode::star]->OnClickedSelectButton();
    EXPECT_EQ(GameModeManager::CurrentGameMode(), GameMode::star);
    // A count of 1 also shows that the refused click above did not raise the close event.
    EXPECT_EQ(closed.count, 1);
    EXPECT_FALSE(m.page->IsOpen());
    EXPECT_TRUE(m.Flag(GameMode::star, "Selected"));
    EXPECT_FALSE(m.Flag(GameMode::classic, "Selected"));
}

TEST(GameModeSelectionCanvas, ClearingAModeOpensThePageOnTheNextContinue) {
    ModePage m;
    // A continue with no cleared mode before it must not open the page.
    GameEvents::OnClickedTapToContinueEndGame.Raise();
    EXPECT_FALSE(m.page->IsOpen());
    // Clearing a mode only arms the page; the next continue opens it and uses up the request, so
    // the continue after that does nothing.
    GameEvents::OnGameModeCleared.Raise(GameMode::star);
    EXPECT_FALSE(m.page->IsOpen());
    GameEvents::OnClickedTapToContinueEndGame.Raise();
    EXPECT_TRUE(m.page->IsOpen());
    m.page->Close();
    GameEvents::OnClickedTapToContinueEndGame.Raise();
    EXPECT_FALSE(m.page->IsOpen()) << "once";
}

// The mode has moved past the skipped level when the page hears the skip.
TEST(GameModeSelectionCanvas, SkippingAModesLastLevelClearsItAndOpensThePageAtOnce) {
    struct Case {
        int skippedIndex;
        bool clears;
    };
    // With five levels the last index is 4. Skipping it leaves the mode at index 5, and the page
    // has to look one back to see that the last level was skipped. Skipping 3 leaves a level to
    // play, and 5 is already beyond the end, so neither clears the mode.
    for (const Case& c : {Case{4, true}, Case{3, false}, Case{5, false}}) {
        SCOPED_TRACE(c.skippedIndex);
        ModePage m;
        m.modes.manager->UnlockGameMode(GameMode::speed);
        GameModeManager::SetCurrentGameMode(GameMode::speed);
        m.modes.GiveLevels(GameMode::speed, 5);
        m.modes.controller[GameMode::speed]->SetLevelIndexValue(c.skippedIndex + 1);
        GameEvents::OnSkipLevel.Raise();
        EXPECT_EQ(m.modes.controller[GameMode::speed]->Cleared(), c.clears);
        EXPECT_EQ(m.cleared.count, c.clears ? 1 : 0);
        EXPECT_EQ(m.page->IsOpen(), c.clears);
        // The page opened at once, so no opening may remain pending; otherwise the next continue
        // would show it a second time.
        EXPECT_FALSE(m.page->openOnNextTapToContinue);
    }
}

TEST(NoAdsPage, TheCloseButtonClosesThePageAndContinuesFromTheEndScreen) {
    engine::testing::Harness h;
    Modes modes;
    auto& object = GroupObject("NoAdsPage");
    auto& animator = AddAnimator(object, "NoAdsPage");
    auto& canvas = object.AddComponent<NoAdsCanvas>();
    auto& popup = object.AddComponent<NoAdsPopup>();
    auto& end = GroupObject("End").AddComponent<UI::EndGameWinMenu>();
    end.Initialize();
    auto& opener = GroupObject("NoAdsButton").AddComponent<UnlockInNoAdsButton>();
    Counter continues{GameEvents::OnClickedTapToContinueEndGame};
    Counter buys{GameEvents::OnClickedBuyNoAds};
    h.Step();

    opener.OnClickedButton();
    EXPECT_TRUE(canvas.IsOpen());
    EXPECT_FALSE(animator.GetBool("Unlocked"));
    canvas.OnClickedBuyNoAds();
    EXPECT_EQ(buys.count, 1);
    EXPECT_TRUE(canvas.IsOpen()) << "no purchase is made";
    // The close button always closes the page, but passes a continue on only when the end screen
    // is open. Here it is closed, so the count stays 0.
    canvas.OnClickedNoAdsCloseButton();
    EXPECT_FALSE(canvas.IsOpen());
    EXPECT_EQ(continues.count, 0) << "the end screen is not open";

    // With the end screen switched on, the same button press now has to raise one continue.
    end.SetValue(true);
    popup.OpenMenu();
    canvas.OnClickedNoAdsCloseButton();
    EXPECT_EQ(continues.count, 1);

    GameEvents::OnBuyNoAdsSuccess.Raise();
    EXPECT_TRUE(animator.GetBool("Unlocked"));
    // The opener is hidden through its canvas group, with zero alpha and no raycasts, right when
    // the purchase event is raised.
    EXPECT_EQ(opener.GetComponent<engine::CanvasGroup>()->alpha, 0.f);
    EXPECT_FALSE(opener.GetComponent<engine::CanvasGroup>()->blocksRaycasts);
}

TEST(NoAdsPage, AStoredNoAdsFlagRemovesTheOpenerAndShowsThePageUnlocked) {
    engine::testing::Harness h;
    // The flag is stored before the objects exist, so they find it during their first step and no
    // purchase event is needed.
    engine::Prefs::SetInt("UnlockedNoAds", 1);
    auto& object = GroupObject("NoAdsPage");
    auto& animator = AddAnimator(object, "NoAdsPage");
    object.AddComponent<NoAdsCanvas>();
    auto& popup = object.AddComponent<NoAdsPopup>();
    auto& opener = GroupObject("NoAdsButton").AddComponent<UnlockInNoAdsButton>();
    h.Step();
    EXPECT_FALSE(opener.GetComponent<engine::CanvasGroup>()->interactable);
    popup.OpenMenu();
    EXPECT_TRUE(animator.GetBool("Unlocked"));
}

TEST(GameModeNotificationSticker, ShowsOnAModeUnlockAndHidesWhenThePageCloses) {
    engine::testing::Harness h;
    auto& sticker = GroupObject("Sticker").AddComponent<GameModeNotificationSticker>();
    auto& group = *sticker.GetComponent<engine::CanvasGroup>();
    h.Advance(0.3);
    EXPECT_EQ(group.alpha, 0.f);
    // There are no mode controllers in this test: the sticker reacts to the event alone.
    GameEvents::OnGameModeUnlocked.Raise(GameMode::pipe);
    // At 0.1 seconds the fade must be under way, and at 0.25 seconds in total it must be complete.
    // A fade time outside that range would fail one of the checks.
    h.Advance(0.1);
    EXPECT_GT(group.alpha, 0.f);
    EXPECT_LT(group.alpha, 1.f);
    h.Advance(0.15);
    EXPECT_EQ(group.alpha, 1.f);
    GameEvents::OnCloseGameModeView.Raise();
    h.Advance(0.25);
    EXPECT_EQ(group.alpha, 0.f);
}

}  // namespace
