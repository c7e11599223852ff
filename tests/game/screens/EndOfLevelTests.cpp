/*
 * Plays the end-of-level panel through wins, taps and pop-ups and counts the events that come out.
 * A win opens the panel with SetValue(true), and a tap after the gate either raises the continue
 * event or opens the free-skin pop-up, whose closing events give that continue back later. The
 * pop-up's level counter and the channel flag outlive a single win, so the tests set or read them
 * around each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Text.h"
#include "game/basics/GameEvents.h"
#include "game/palettes/ColorPalette.h"
#include "game/screens/EndGameLevelCounter.h"
#include "game/screens/EndGameWinMenu.h"
#include "monetization/channel/ChannelAdsManager.h"
#include "tests/game/screens/ScreensFixture.h"

namespace {

using namespace screens_test;
using UI::EndGameWinMenu;

// The end-of-level panel with its row of five level balls and a level label, over the four
// modes, shown the way the menu manager shows it.
struct EndScreen {
    engine::testing::Harness h;
    Modes modes;
    EndGameWinMenu* panel = nullptr;
    EndGameLevelCounter* counter = nullptr;
    engine::Text* label = nullptr;
    std::vector<engine::Animator*> balls;
    // These counters tell apart the possible results of a tap: a continue, a pop-up taking it
    // over, and a finished colour batch.
    Counter continues{GameEvents::OnClickedTapToContinueEndGame};
    Counter popups{GameEvents::FreeSkinOnShowPopup};
    Counter colorBatches{GameEvents::OnClickedNextAfterColorBatch};

    EndScreen() {
        auto& object = GroupObject("EndWinPanel");
        AddAnimator(object, "EndGameWin");
        panel = &object.AddComponent<EndGameWinMenu>();
        auto& row = engine::SceneObject::Create("LevelBalls", &object);
        counter = &row.AddComponent<EndGameLevelCounter>();
        for (int i = 0; i < 5; ++i) {
            auto& ball = engine::SceneObject::Create("Ball", &row);
            engine::SceneObject::Create("Lit", &ball).SetActive(false);
            balls.push_back(&AddAnimator(ball, "LevelBall"));
            // The counter gets the balls in the same order as the balls vector, so position i in
            // Lit() is ball i of the row.
            counter->uiLevelBalls.emplace_back(&ball.AddComponent<UI::UiLevelBall>());
        }
        panel->endGameLevelCounter = counter;
        label = &engine::SceneObject::Create("Level", &object).AddComponent<engine::Text>();
        panel->levelText = label;
        panel->Initialize();
        // Starts closed, so the first Activate is a real change from hidden to shown.
        panel->SetValueImmediate(false);
        h.Step();
    }
    // The index is stored before the panel opens, because the label and the row are filled in on
    // activation. It is written for classic only; a test of another mode sets its own index.
    void Activate(int levelIndex = 0) {
        modes.controller[GameMode::classic]->SetLevelIndexValue(levelIndex);
        panel->SetValue(true);
    }
    void Deactivate() { panel->SetValue(false); }
    // Calls the button's handler directly, so the panel's own gate is what accepts or refuses the
    // tap.
    void Tap() { panel->OnClickedTapToContinueButton(); }
    // One full win: shown, waited past the gate, tapped, hidden.
    void WinAndContinue() {
        // Level index 0 is the first of a batch of five, so no palette change gets mixed into the
        // count.
        Activate();
        h.Advance(0.6);
        Tap();
        Deactivate();
    }
    std::vector<int> Lit() const {
        std::vector<int> out;
        // Immediate is looked at only for an active ball, so a value left over from an earlier
        // activation cannot make a dark ball read as 2.
        for (auto* b : balls) out.push_back(b->GetBool("Active") ? (b->GetBool("Immediate") ? 2 : 1) : 0);
        return out;
    }
};

TEST(EndGameWinMenu, TapsBeforeTheGateAreRefusedButStillAskForTheInterstitial) {
    EndScreen s;
    s.Activate();
    // 0.4 s is short of the gate, and the further 0.15 s brings the total to 0.55 s, just past it.
    s.h.Advance(0.4);
    s.Tap();
    EXPECT_EQ(s.continues.count, 0);
    EXPECT_EQ(InterstitialAsks(ChannelAdsManager::level_win), 1u);

    s.h.Advance(0.15);
    s.Tap();
    EXPECT_EQ(s.continues.count, 1);
    s.Tap();
    // The long wait shows that the second tap was refused because the continue is spent and not
    // because of a pause between taps.
    s.h.Advance(2.0);
    s.Tap();
    EXPECT_EQ(s.continues.count, 1) << "one accepted continue per activation";
    // Four taps make four requests, though only one of them continued.
    EXPECT_EQ(InterstitialAsks(ChannelAdsManager::level_win), 4u);

    s.panel->OnClickedNextLevel(true);
    EXPECT_EQ(s.continues.count, 2) << "a forced continue passes at any time";

    // Closing and reopening restores the single continue as well as restarting the gate.
    s.Deactivate();
    s.Activate();
    EXPECT_FALSE(s.panel->Clickable()) << "the gate closes again on the next activation";
    s.h.Advance(0.55);
    s.Tap();
    EXPECT_EQ(s.continues.count, 3);
}

TEST(EndGameWinMenu, ShowsTheWonLevelAndItsPlaceInTheBatch) {
    struct Case {
        int levelIndex;
        std::vector<int> lit;  // 0 dark, 1 lighting with its animation, 2 lit at once
        const char* label;
    };
    const Case cases[] = {
        {0, {1, 0, 0, 0, 0}, "1"},
        {2, {2, 2, 1, 0, 0}, "3"},
        {4, {2, 2, 2, 2, 1}, "5"},
        {7, {2, 2, 1, 0, 0}, "8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.levelIndex);
        // A new screen for each case, so no ball state is carried over from the one before.
        EndScreen s;
        s.Activate(c.levelIndex);
        EXPECT_EQ(s.Lit(), c.lit);
        EXPECT_EQ(s.label->text, c.label);
        s.Deactivate();
        EXPECT_EQ(s.Lit(), (std::vector<int>{0, 0, 0, 0, 0}));
    }
}

TEST(EndGameLevelCounter, IndicesOutsideTheRowAreLoggedAndChangeNothing) {
    EndScreen s;
    s.counter->ActivateUpToIndex(2);
    const auto before = s.Lit();
    // The nearest values outside the accepted range of 0 to 5. The row must keep the state it got
    // from index 2.
    for (int bad : {-1, 6}) {
        s.counter->ActivateUpToIndex(bad);
        EXPECT_TRUE(s.h.ConsoleHas("Invalid index " + std::to_string(bad) + " in UiLevelBalls", engine::LogLevel::Error));
        EXPECT_EQ(s.Lit(), before);
    }
    s.counter->ActivateUpToIndex(5);
    EXPECT_EQ(s.Lit(), (std::vector<int>{2, 2, 2, 2, 2})) << "the row's length lights every ball at once";
    GameEvents::OnGameModeChanged.Raise(GameMode::star);
    EXPECT_EQ(s.Lit(), (std::vector<int>{0, 0, 0, 0, 0}));
}

TEST(EndGameWinMenu, TheLastLevelOfABatchAnnouncesTheNextThemeOnce) {
    for (bool fixedPalette : {false, true}) {
        SCOPED_TRACE(fixedPalette);
        EndScreen s;
        // The star mode is made current through Prefs, so Activate, which writes classic's index,
        // is not used here.
        auto* star = s.modes.controller[GameMode::star];
        engine::Prefs::SetString("CurrentGameMode", "star");
        if (fixedPalette)
            star->colorPalette = dynamic_cast<ColorPalette*>(
                engine::Resources::LoadAsset("Palettes/Meadow", engine::reflect::Of<ColorPalette>()));
        // Index 4 is the fifth level and therefore the last of its batch.
        star->SetLevelIndexValue(4);
        s.panel->SetValue(true);
        auto* animator = s.panel->GetComponent<engine::Animator>();
        // A mode with its own palette has no new theme to announce.
        EXPECT_EQ(animator->GetBool("NewTheme"), !fixedPalette);

        // A free-skin pop-up handing the continue back must not move the palette twice.
        engine::SceneObject::Create("Shop").AddComponent<FakeShop>();
        // Makes the pop-up due, so the tap ends the batch first and then gives its continue to the
        // pop-up.
        EndGameWinMenu::SetLevelCountSinceLastPopup(10);
        s.h.Advance(0.6);
        s.Tap();
        // Raised with a fixed palette too: only the announcement depends on the palette, not the
        // event.
        EXPECT_EQ(s.colorBatches.count, 1);
        EXPECT_EQ(s.popups.count, 1);
        GameEvents::FreeSkinOnTapToContinue.Raise();
        EXPECT_EQ(s.colorBatches.count, 1);
        EXPECT_EQ(s.continues.count, 1);
        // The no-ads page forces another continue, which must not count the same batch a second
        // time.
        GameEvents::OnClickedNoAdsCloseButton.Raise();
        EXPECT_EQ(s.colorBatches.count, 1);
    }
}

TEST(EndGameWinMenu, FreeSkinPopupComesEveryTenthContinueWhileRewardedSkinsRemain) {
    EndScreen s;
    auto& shop = engine::SceneObject::Create("Shop").AddComponent<FakeShop>();
    EXPECT_EQ(EndGameWinMenu::LevelCountSinceLastPopup(), 1) << "a fresh install starts at 1";
    // The count starts at 1 and each continue adds one, so nine wins bring it to 10 without a
    // pop-up.
    for (int i = 1; i <= 9; ++i) s.WinAndContinue();
    EXPECT_EQ(s.continues.count, 9);
    EXPECT_EQ(s.popups.count, 0);
    EXPECT_EQ(EndGameWinMenu::LevelCountSinceLastPopup(), 10);

    s.WinAndContinue();
    EXPECT_EQ(s.popups.count, 1);
    EXPECT_EQ(s.continues.count, 9) << "the pop-up takes over the tenth continue";
    EXPECT_EQ(EndGameWinMenu::LevelCountSinceLastPopup(), 0);
    // The panel was already hidden by WinAndContinue, yet the continue held back by the pop-up
    // still goes through. It raises the count from 0 to 1, so ten more wins lead to the next
    // pop-up.
    GameEvents::FreeSkinOnClickedNoThanks.Raise();
    EXPECT_EQ(s.continues.count, 10);
    EXPECT_EQ(EndGameWinMenu::LevelCountSinceLastPopup(), 1);

    // With no rewarded skin left the due continue only restarts the count.
    shop.rewardedLeft = false;
    EndGameWinMenu::SetLevelCountSinceLastPopup(10);
    s.WinAndContinue();
    EXPECT_EQ(s.popups.count, 1);
    EXPECT_EQ(s.continues.count, 11);
    // The due continue sets the count to 0 and then adds itself, which gives 1 and not 11.
    EXPECT_EQ(EndGameWinMenu::LevelCountSinceLastPopup(), 1);
}

TEST(EndGameWinMenu, TheDebugFlagMakesThePopupDueAtOnce) {
    EndScreen s;
    engine::SceneObject::Create("Shop").AddComponent<FakeShop>();
    // The count is still 1 here, so only the flag can make the pop-up due.
    ChannelAdsManager::showSkinPop = true;
    s.WinAndContinue();
    EXPECT_EQ(s.popups.count, 1);
    ChannelAdsManager::showSkinPop = false;  // the pop-up clears it when it closes
    GameEvents::FreeSkinOnTapToContinue.Raise();
    EXPECT_EQ(s.continues.count, 1);
    EXPECT_EQ(EndGameWinMenu::LevelCountSinceLastPopup(), 1);
}

TEST(EndGameWinMenu, WithoutAShopTheDueContinueGoesOn) {
    EndScreen s;
    // Due by count, but with no shop there is nothing to offer, so the tap has to continue by
    // itself and restart the count.
    EndGameWinMenu::SetLevelCountSinceLastPopup(10);
    s.WinAndContinue();
    EXPECT_EQ(s.popups.count, 0);
    EXPECT_EQ(s.continues.count, 1);
    EXPECT_EQ(EndGameWinMenu::LevelCountSinceLastPopup(), 1);
}

TEST(EndGameWinMenu, TheNoAdsPageContinuesOnlyWhileThePanelIsOpen) {
    EndScreen s;
    // The panel has not been activated yet, so closing the page must not count as a continue.
    GameEvents::OnClickedNoAdsCloseButton.Raise();
    EXPECT_EQ(s.continues.count, 0);
    s.Activate();
    GameEvents::OnClickedNoAdsCloseButton.Raise();
    EXPECT_EQ(s.continues.count, 1) << "forced, so the 0.5 s gate does not apply";
}

}  // namespace
