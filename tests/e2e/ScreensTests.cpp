/*
 * Plays the built game end to end through GameSession and checks what its screens do: panels,
 * pop-ups, pages, buttons, ad requests, analytics and stored progress. A test puts stored values
 * in Prefs before Start, plays shots and taps scene paths, then lets frames or seconds pass and
 * reads the scene, the event counts or Prefs. The helpers at the top turn a slash-separated path
 * into an object, its canvas group or a visibility answer. Order matters: values a run should
 * begin with go in before Start, an ad result is scripted before the tap that asks for the ad, and
 * time must pass before a fade can be judged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/Device.h"
#include "device/Profile.h"
#include "device/android/PublisherActivity.h"
#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/DebugPanel.h"
#include "engine/ui/Text.h"
#include "game/basics/GameEvents.h"
#include "game/basics/InventoryManager.h"
#include "game/basics/SkinShop.h"
#include "game/levels/LevelManager.h"
#include "game/modes/GameModeManager.h"
#include "game/screens/EndGameWinMenu.h"
#include "monetization/channel/ChannelAdsManager.h"
#include "tests/e2e/support/GameSession.h"

namespace {

using engine::Prefs;
using e2e::GameSession;

// Splits at the first slash: "MainCanvas/HomePanel/HomeScreen" finds the root "MainCanvas" and
// asks it for the child "HomePanel/HomeScreen". A path without a slash is the root itself, and an
// unknown root gives null.
engine::SceneObject* Object(const std::string& path) {
    const auto slash = path.find('/');
    engine::SceneObject* root = engine::SceneObject::Find(path.substr(0, slash));
    return root && slash != std::string::npos ? root->FindChild(path.substr(slash + 1)) : root;
}

// Throws rather than returning null, so a wrong path or an object without a group fails the test
// with the path in the message instead of crashing on the reference.
engine::CanvasGroup& Group(const std::string& path) {
    engine::SceneObject* object = Object(path);
    if (!object || !object->GetComponent<engine::CanvasGroup>()) throw std::runtime_error("no group at " + path);
    return *object->GetComponent<engine::CanvasGroup>();
}

// Compares alpha exactly, so a panel still fading in is not shown yet. The group at the path is
// judged alone; the alpha of its parents plays no part.
bool Shown(const std::string& path) {
    engine::CanvasGroup& g = Group(path);
    return g.alpha == 1.f && g.interactable && g.blocksRaycasts;
}

// Not the opposite of Shown: a group halfway through a fade, say at alpha 0.5, is neither. Tests
// that expect one of the two must first let the fade end.
bool Hidden(const std::string& path) {
    engine::CanvasGroup& g = Group(path);
    return g.alpha == 0.f && !g.interactable && !g.blocksRaycasts;
}

// A path that leads nowhere counts as inactive, just like an object switched off by itself or by a
// parent.
bool Active(const std::string& path) {
    engine::SceneObject* object = Object(path);
    return object && object->ActiveInHierarchy();
}

// Counts the recorded ad queries whose first argument is the given place. The count runs over the
// whole call log, so a test interested in a single tap takes the number before it and compares.
size_t InterstitialAsks(const std::string& place) {
    size_t n = 0;
    for (const auto& call : GameSession::Java().Of("isAdBeOpenInLevel"))
        if (call.args[0].As<std::string>() == place) ++n;
    return n;
}

// Parameters are "key=value" strings; rfind with position 0 is a prefix test, and the 5 cut off is
// the length of "name=". "name=EndWin" gives "EndWin", in the order of the reports.
std::vector<std::string> OpenedMenus(const GameSession& game) {
    std::vector<std::string> out;
    for (const auto& e : game.AnalyticsNamed("open menu"))
        for (const auto& p : e.parameters)
            if (p.rfind("name=", 0) == 0) out.push_back(p.substr(5));
    return out;
}

const char* kHome = "MainCanvas/HomePanel";
const char* kInGame = "MainCanvas/InGamePanel";
const char* kEnd = "MainCanvas/EndWinPanel";
const char* kContinue = "MainCanvas/EndWinPanel/Main/ContinueArea";

// Wins the level in play with its recorded or searched shot; true once the flow is at the end.
bool WinLevel(GameSession& game) {
    // The shot comes first because searching for one may restart the game; the wait for a ball
    // that can be aimed must follow that restart.
    auto shot = game.WinningShot();
    if (!shot || !game.WaitUntilAimable()) return false;
    game.Play(*shot);
    // Stops at the first frame in which the flow reads 3, so the caller sees the game before the
    // end panel has reacted. If the state does not come within 3 seconds, the result is false.
    return game.StepUntil([&] { return game.FlowState() == 3; }, 3.0);
}

TEST(ScreensFlow, PanelsFollowTheFlowOneFrameLaterWithTheirGroups) {
    GameSession game;
    ASSERT_TRUE(game.Start());
    game.H().Advance(1.0);
    EXPECT_TRUE(Shown(kHome));
    EXPECT_TRUE(Hidden(kInGame));
    EXPECT_TRUE(Hidden(kEnd));
    EXPECT_EQ(OpenedMenus(game), std::vector<std::string>{}) << "the first home panel is not reported";

    ASSERT_TRUE(WinLevel(game));
    // WinLevel returned in the very frame of the state change, which is what makes this check
    // possible; one more step and the panel would already be opening.
    EXPECT_FALSE(Shown(kEnd)) << "not in the frame of the change";
    game.H().Step();
    EXPECT_EQ(Group(kEnd).alpha, 0.f);
    EXPECT_FALSE(Group(kEnd).interactable) << "input comes with the end of the fade";
    // Twice the 0.3 s fade, so both the panel coming in and those going out have settled at exact
    // alpha values.
    game.H().Advance(0.6);
    EXPECT_TRUE(Shown(kEnd));
    EXPECT_TRUE(Hidden(kInGame));
    EXPECT_TRUE(Hidden(kHome));
    EXPECT_EQ(OpenedMenus(game), (std::vector<std::string>{"InGame", "EndWin"}));
    // The label counts from one while the stored index counts from zero: index 0 shows as "1".
    EXPECT_EQ(Object("MainCanvas/EndWinPanel/Main/LevelNumber")->GetComponent<engine::Text>()->text, "1");
    // Either way of being gone will do: the button switched off, or its group faded to 0.
    EXPECT_FALSE(Active("MainCanvas/HomeButtons/ShopButton") && Group("MainCanvas/HomeButtons").alpha > 0.f)
        << "the home buttons stepped aside";
}

// The home panel opens before the game manager records the day's login.
TEST(ScreensFlow, TheGreetingShowsOnTheFirstRunOfADayOnly) {
    GameSession game;
    ASSERT_TRUE(game.Start());
    game.H().Advance(0.5);
    EXPECT_EQ(Group("MainCanvas/HomePanel/HomeScreen").alpha, 1.f);
    // A restart keeps what is stored, so the login recorded by the first run is already there when
    // the home panel opens again.
    ASSERT_TRUE(game.Restart());
    game.H().Advance(0.5);
    EXPECT_EQ(Group("MainCanvas/HomePanel/HomeScreen").alpha, 0.f) << "a later run of the same day";
}

// "Welcome back!" is for a player who has been here before, never for the first launch.
TEST(ScreensFlow, OnlyAReturningPlayerIsWelcomedBack) {
    // Both conditions are needed: the text component can be switched off while its object stays
    // active, and the other way round.
    auto greeted = [] {
        const auto* text = Object("MainCanvas/HomePanel/HomeScreen/Greeting")->GetComponent<engine::Text>();
        return text->Enabled() && Active("MainCanvas/HomePanel/HomeScreen/Greeting");
    };
    GameSession game;
    ASSERT_TRUE(game.Start());
    game.H().Advance(0.5);
    // Checked first so that the missing greeting below is the text's own doing and not that of a
    // hidden home screen around it.
    ASSERT_EQ(Group("MainCanvas/HomePanel/HomeScreen").alpha, 1.f);
    EXPECT_FALSE(greeted()) << "first launch";
    // An old stored date makes the next run the first of its day again, but now for a player with
    // an earlier login.
    Prefs::SetString("LastLogInDate", "1/2/2020");
    ASSERT_TRUE(game.Restart());
    game.H().Advance(0.5);
    ASSERT_EQ(Group("MainCanvas/HomePanel/HomeScreen").alpha, 1.f) << "the first run of a later day";
    EXPECT_TRUE(greeted());
}

TEST(ScreensFlow, TheContinueGateAndWhatAContinueStores) {
    GameSession game;
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(WinLevel(game));
    // The panel takes taps once its 0.3 s fade is over, the continue only 0.5 s after it opened.
    game.H().Step();
    // 0.35 s lies between the two limits: past the 0.3 s fade, so the tap lands, and short of the
    // 0.5 s after which a continue is accepted.
    game.H().Advance(0.35);
    ASSERT_TRUE(Shown(kEnd));
    game.ClearEvents();
    const size_t asksBefore = InterstitialAsks(ChannelAdsManager::level_win);
    // Tap succeeds here because the area received the press; the refusal happens behind it and
    // shows only in the missing event.
    ASSERT_TRUE(game.Tap(kContinue));
    EXPECT_EQ(game.Count("OnClickedTapToContinueEndGame"), 0) << "refused within 0.5 s";
    EXPECT_EQ(InterstitialAsks(ChannelAdsManager::level_win), asksBefore + 1) << "a refused tap still asks";

    // Brings the time since opening to at least 0.55 s, past the 0.5 s gate.
    game.H().Advance(0.2);
    ASSERT_TRUE(game.Tap(kContinue));
    EXPECT_EQ(game.Count("OnClickedTapToContinueEndGame"), 1);
    EXPECT_EQ(LevelManager::GlobalLevelIndex(), 1);
    EXPECT_EQ(Prefs::GetInt("classic_LevelIndex"), 1);
    // One continue leaves the count at 2, so a fresh player starts at 1 and not at 0.
    EXPECT_EQ(UI::EndGameWinMenu::LevelCountSinceLastPopup(), 2);
    EXPECT_EQ(game.LevelName(), "Classic_02");
    EXPECT_EQ(InterstitialAsks(ChannelAdsManager::level_win), asksBefore + 2);
    // The level name has already changed with the tap, while the flow takes up to two frames to
    // get back to 1, the home state.
    game.H().Step(2);
    EXPECT_EQ(game.FlowState(), 1);
    game.H().Advance(0.6);
    EXPECT_TRUE(Shown(kHome));
    EXPECT_TRUE(Hidden(kEnd));
}

// Four failures on a level bring the skip button; its rewarded ad decides the skip.
TEST(ScreensSkipButton, AppearsAfterFourFailuresAndSkipsOnlyForAWatchedAd) {
    // Each pass builds its own session, so the skip made in the watched case does not carry over
    // into the refused one.
    for (bool watched : {true, false}) {
        SCOPED_TRACE(watched);
        GameSession game;
        ASSERT_TRUE(game.Start());
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(game.WaitUntilAimable());
            game.Shoot({0.f, -40.f});
            // The button being active is not enough: it sits inside the in-game panel, which must
            // have finished its fade before it takes the tap.
            ASSERT_TRUE(game.StepUntil([] { return Active("MainCanvas/InGamePanel/ResetButton/Content") && Shown(kInGame); }, 2.0));
            ASSERT_TRUE(game.Tap("MainCanvas/InGamePanel/ResetButton/Content"));
            game.H().Step(2);
        }
        EXPECT_EQ(game.Count("OnClickedResetButton"), 4);
        // Two separate conditions follow each other: the failures switch the content on, and only
        // a ready ad raises its alpha to 1. Tapping between the two would be too early.
        ASSERT_TRUE(game.StepUntil([] { return Active("MainCanvas/InGamePanel/SkipButton/Content"); }, 1.0));
        // The watcher shows the button once the placement's video is ready.
        ASSERT_TRUE(game.StepUntil([] { return Group("MainCanvas/InGamePanel/SkipButton/Content").alpha == 1.f; }, 3.0));

        device::Device::Activity().ScriptResult(ChannelAdsManager::skipLevel,
                                                watched ? device::AdResult::True : device::AdResult::False, 3);
        // Cleared after the failures so that the counts below come from the skip tap alone.
        game.ClearEvents();
        ASSERT_TRUE(game.Tap("MainCanvas/InGamePanel/SkipButton/Content"));
        game.H().Step(10);
        if (watched) {
            EXPECT_EQ(game.Count("OnSkipLevel"), 1);
            EXPECT_EQ(Prefs::GetInt("classic_LevelIndex"), 1);
            EXPECT_EQ(game.LevelName(), "Classic_02");
            EXPECT_EQ(UI::EndGameWinMenu::LevelCountSinceLastPopup(), 2) << "a skip counts like a continue";
            EXPECT_FALSE(Active("MainCanvas/InGamePanel/SkipButton/Content"));
        } else {
            // An ad that was not watched to its reward changes nothing: same level, and the button
            // stays on offer.
            EXPECT_EQ(game.Count("OnSkipLevel"), 0);
            EXPECT_EQ(game.LevelName(), "Classic_01");
            EXPECT_TRUE(Active("MainCanvas/InGamePanel/SkipButton/Content"));
        }
    }
}

// With no rewarded skin left to give, the due continue only restarts the free-skin count.
TEST(ScreensFreeSkin, TheDueContinueGoesOnWhenNoRewardedSkinIsLeft) {
    GameSession game;
    // 10 is the count at which a free skin is due; with 9 the continue is still a regular one, as
    // the next test shows.
    Prefs::SetInt("LevelCountSinceFreeSkinPopup", 10);
    ASSERT_TRUE(game.Start());
    auto* shop = SkinShop::Service();
    ASSERT_NE(shop, nullptr);
    while (SkinItem* skin = shop->GetRandomUnlockableSkin(1)) skin->Unlock(false);
    ASSERT_TRUE(WinLevel(game));
    game.H().Advance(1.0);
    game.ClearEvents();
    int popups = 0;
    GameEvents::FreeSkinOnShowPopup.Subscribe([&] { ++popups; });
    ASSERT_TRUE(game.Tap(kContinue));
    // The due continue behaves like a regular one, but the count goes from 10 to 1 instead of 11,
    // so the wait for the next free skin begins anew.
    EXPECT_EQ(popups, 0);
    EXPECT_EQ(game.Count("OnClickedTapToContinueEndGame"), 1);
    EXPECT_EQ(UI::EndGameWinMenu::LevelCountSinceLastPopup(), 1);
}

// A shop that still has rewarded skins to give: the pop-up is only announced, as the shop's
// own pop-up would take it from there.
class RewardedSkinsLeft : public engine::Behaviour, public SkinShop {
public:
    bool IsOpen() const override { return false; }
    bool HasUnlockableSkinsLeft(int) const override { return true; }
    // Null means no skin to hand out, although the other answers claim some are left: the pop-up
    // becomes due without anything being unlocked.
    SkinItem* GetRandomUnlockableSkin(int) override { return nullptr; }
    bool HasRewardedSkinsLeft() const override { return true; }
};

TEST(ScreensFreeSkin, TheTenthContinueHandsOverToThePopupWhichHandsItBack) {
    GameSession game;
    Prefs::SetInt("LevelCountSinceFreeSkinPopup", 9);
    ASSERT_TRUE(game.Start());
    int popups = 0;
    // Called again after the second WinningShot, because a restart takes the shop and the
    // subscription with it. If both subscriptions lived on, one pop-up would count as 2.
    auto watch = [&] {
        engine::SceneObject::Create("Shop").AddComponent<RewardedSkinsLeft>();
        GameEvents::FreeSkinOnShowPopup.Subscribe([&] { ++popups; });
    };
    watch();
    ASSERT_TRUE(WinLevel(game));
    game.H().Advance(1.0);
    ASSERT_TRUE(game.Tap(kContinue));
    EXPECT_EQ(popups, 0) << "the ninth continue is a regular one";
    EXPECT_EQ(UI::EndGameWinMenu::LevelCountSinceLastPopup(), 10);

    // A searched shot ends in a fresh run of the stored state: the shop comes back with it.
    auto shot = game.WinningShot();
    ASSERT_TRUE(shot && game.WaitUntilAimable());
    // Must come after the search and before the continue tap, which is when the shop is asked
    // whether skins are left.
    watch();
    game.Play(*shot);
    ASSERT_TRUE(game.StepUntil([&] { return game.FlowState() == 3; }, 3.0));
    game.H().Advance(1.0);
    game.ClearEvents();
    ASSERT_TRUE(game.Tap(kContinue));
    EXPECT_EQ(popups, 1);
    // The continue is held back while the pop-up has the turn: no event yet, and the count drops
    // from 10 to 0.
    EXPECT_EQ(game.Count("OnClickedTapToContinueEndGame"), 0);
    EXPECT_EQ(UI::EndGameWinMenu::LevelCountSinceLastPopup(), 0);
    EXPECT_EQ(Object("MainCanvas/EndWinPanel")->GetComponent<engine::Animator>()->GetBool("MainVisible"), false)
        << "the panel's content steps aside for the pop-up";

    // Declining the skin releases the held continue: its event is raised once, the count moves
    // from 0 to 1 and the level advances from Classic_02 to Classic_03.
    GameEvents::FreeSkinOnClickedNoThanks.Raise();
    EXPECT_EQ(game.Count("OnClickedTapToContinueEndGame"), 1);
    EXPECT_EQ(UI::EndGameWinMenu::LevelCountSinceLastPopup(), 1);
    EXPECT_EQ(game.LevelName(), "Classic_03");
}

TEST(ScreensModeSelection, OpensFromHomeRefusesLockedModesAndSwitchesToUnlockedOnes) {
    GameSession game;
    // Stored before Start so that the star card is unlocked from the beginning, leaving the speed
    // card as the locked example.
    Prefs::SetInt("star_Unlocked", 1);
    ASSERT_TRUE(game.Start());
    game.H().Advance(1.0);
    const char* page = "MainCanvas/GameModeSelectionPage";
    EXPECT_TRUE(Hidden(page));
    ASSERT_TRUE(game.Tap("MainCanvas/HomeButtons/GameModesButton"));
    game.H().Advance(0.3);
    EXPECT_TRUE(Shown(page));
    auto* speed = Object("MainCanvas/GameModeSelectionPage/SpeedCard")->GetComponent<engine::Animator>();
    EXPECT_FALSE(speed->GetBool("Unlocked"));
    EXPECT_TRUE(Active("MainCanvas/GameModeSelectionPage/SpeedCard/Lock"));

    // The tap lands on the card even though its mode is locked; the refusal shows in the unchanged
    // mode, the console line and the page staying open.
    ASSERT_TRUE(game.Tap("MainCanvas/GameModeSelectionPage/SpeedCard/Name"));
    EXPECT_EQ(GameModeManager::CurrentGameMode(), GameMode::classic);
    EXPECT_TRUE(game.H().ConsoleHas("The mode speed is locked"));
    EXPECT_TRUE(Shown(page));

    ASSERT_TRUE(game.Tap("MainCanvas/GameModeSelectionPage/StarCard/Name"));
    EXPECT_EQ(GameModeManager::CurrentGameMode(), GameMode::star);
    game.H().Advance(0.3);
    EXPECT_TRUE(Hidden(page));
    // The mode changes with the tap, but its level gets these extra frames to load before its name
    // is read.
    game.H().Step(30);
    EXPECT_EQ(game.LevelName(), "Star_01");
}

TEST(ScreensModeSelection, TenWatchedAdsUnlockAModeAndTheStickerShowsTheNews) {
    GameSession game;
    ASSERT_TRUE(game.Start());
    game.H().Advance(1.0);
    ASSERT_TRUE(game.Tap("MainCanvas/HomeButtons/GameModesButton"));
    game.H().Advance(0.3);
    const std::string button = "MainCanvas/GameModeSelectionPage/PipeCard/Lock/AdsUnlockButton";
    const std::string sticker = "MainCanvas/HomeButtons/GameModesButton/NewSticker";
    for (int i = 0; i < 10; ++i) {
        // After an ad the next one has to become ready, which brings the button back to full
        // alpha. Without this wait, later rounds could tap a button that is not on offer.
        ASSERT_TRUE(game.StepUntil([&] { return Group(button).alpha == 1.f; }, 3.0)) << i;
        device::Device::Activity().ScriptResult(ChannelAdsManager::gameMode, device::AdResult::True, 2);
        ASSERT_TRUE(game.Tap(button));
        game.H().Step(4);
        // Round 8 is the ninth ad, one short of the ten needed: the progress reads "(9/10)" and
        // the mode must still be locked.
        if (i == 8) {
            EXPECT_EQ(Object("MainCanvas/GameModeSelectionPage/PipeCard/Lock/AdsProgress")->GetComponent<engine::Text>()->text,
                      "(9/10)");
            EXPECT_EQ(Prefs::GetInt("pipe_Unlocked", 0), 0);
        }
    }
    EXPECT_EQ(Prefs::GetInt("pipe_Unlocked"), 1);
    // The text sits under the Lock object, which is switched off by now; Object still finds it, so
    // the final progress can be read.
    EXPECT_EQ(Object("MainCanvas/GameModeSelectionPage/PipeCard/Lock/AdsProgress")->GetComponent<engine::Text>()->text,
              "(10/10)");
    EXPECT_FALSE(Active("MainCanvas/GameModeSelectionPage/PipeCard/Lock"));
    EXPECT_TRUE(Active("MainCanvas/GameModeSelectionPage/PipeCard/NewBadge"));
    game.H().Advance(0.3);
    EXPECT_EQ(Group(sticker).alpha, 1.f);

    // The sticker stays lit while the page is open and goes out once the page has been closed.
    ASSERT_TRUE(game.Tap("MainCanvas/GameModeSelectionPage/CloseButton"));
    game.H().Advance(0.3);
    EXPECT_TRUE(Hidden("MainCanvas/GameModeSelectionPage"));
    EXPECT_EQ(Group(sticker).alpha, 0.f);
}

TEST(ScreensNoAds, TheHomeButtonOpensThePageAndItsCloseButtonClosesIt) {
    GameSession game;
    ASSERT_TRUE(game.Start());
    game.H().Advance(1.0);
    ASSERT_TRUE(game.Tap("MainCanvas/HomeButtons/NoAdsButton"));
    game.H().Advance(0.3);
    EXPECT_TRUE(Shown("MainCanvas/NoAdsPage"));
    // From here on the continue event is counted, to show that closing this page is not mistaken
    // for a tap to continue.
    game.ClearEvents();
    ASSERT_TRUE(game.Tap("MainCanvas/NoAdsPage/BuyButton"));
    EXPECT_TRUE(Shown("MainCanvas/NoAdsPage")) << "no purchase is made";
    ASSERT_TRUE(game.Tap("MainCanvas/NoAdsPage/CloseButton"));
    game.H().Advance(0.3);
    EXPECT_TRUE(Hidden("MainCanvas/NoAdsPage"));
    EXPECT_EQ(game.Count("OnClickedTapToContinueEndGame"), 0);
}

TEST(ScreensDebugOptions, ActOnCoinsModesAndTheLevelOnATestChannel) {
    GameSession game;
    // Set before Start because the debug panel is expected to be open within the first two frames.
    device::Profile::Current().channel = "sucai";
    ASSERT_TRUE(game.Start());
    game.H().Step(2);
    ASSERT_TRUE(engine::DebugPanel::IsOpen());
    engine::DebugPanel::SetInt("Coins", 321);
    EXPECT_EQ(InventoryManager::CoinAmount(), 321);
    engine::DebugPanel::Invoke("UnlockAllMode");
    for (const char* mode : {"star", "speed", "pipe"}) EXPECT_EQ(Prefs::GetInt(std::string(mode) + "_Unlocked"), 1) << mode;
    // The option counts levels from one: 4 is stored as index 3 and loads Classic_04. Setting the
    // number alone is followed by SetCompletion, which applies it.
    engine::DebugPanel::SetInt("LocationIdx", 4);
    engine::DebugPanel::Invoke("SetCompletion");
    game.H().Step(60);
    EXPECT_EQ(Prefs::GetInt("classic_LevelIndex"), 3);
    EXPECT_EQ(game.LevelName(), "Classic_04");
}

}  // namespace

namespace {

const char* kSpecial = "MainCanvas/SpecialLevelPage";

// Slot 1 comes first in the result. Balls are used up from the last slot, so one shot gives {true,
// true, false}. Active looks at the parents too, so a hidden counter reads as three empty slots.
std::vector<bool> SpecialBalls() {
    std::vector<bool> out;
    for (int i = 1; i <= 3; ++i)
        out.push_back(Active("MainCanvas/SpecialLevelPage/BallCounter/BallSlot" + std::to_string(i) + "/Ball"));
    return out;
}

// A weak shot, then a reset tap: one ball spent and missed on a special level.
void MissOnce(GameSession& game) {
    // A failed ASSERT leaves only this helper, not the test that called it; the test goes on and
    // its own checks then fail as well.
    ASSERT_TRUE(game.WaitUntilAimable());
    game.Shoot({0.f, -40.f});
    ASSERT_TRUE(game.StepUntil([] { return Active("MainCanvas/InGamePanel/ResetButton/Content") && Shown(kInGame); }, 2.0));
    ASSERT_TRUE(game.Tap("MainCanvas/InGamePanel/ResetButton/Content"));
    game.H().Step(2);
}

TEST(ScreensSpecialLevel, TheBallCounterSpendsABallPerShotAndARewardedAdRefillsIt) {
    GameSession game;
    // Index 5 is where the first special level comes up, before the classic level of that index;
    // its name starts with "Bonus_".
    Prefs::SetInt("classic_LevelIndex", 5);
    ASSERT_TRUE(game.Start());
    game.H().Advance(1.0);
    ASSERT_EQ(game.LevelName().rfind("Bonus_", 0), 0u) << game.LevelName();
    EXPECT_TRUE(Shown(kSpecial));
    EXPECT_TRUE(Active("MainCanvas/SpecialLevelPage/BallCounter"));
    EXPECT_EQ(SpecialBalls(), (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(Active("MainCanvas/InGamePanel/SkipButton/Content"));

    ASSERT_TRUE(game.WaitUntilAimable());
    game.Shoot({0.f, -40.f});
    // Read straight after the shot: the ball is spent when it is played, not when it misses or
    // when the level is reset.
    EXPECT_EQ(SpecialBalls(), (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(Active("MainCanvas/InGamePanel/CoinTextHolder")) << "from the first touch of a special level";
    ASSERT_TRUE(game.StepUntil([] { return Active("MainCanvas/InGamePanel/ResetButton/Content") && Shown(kInGame); }, 2.0));
    ASSERT_TRUE(game.Tap("MainCanvas/InGamePanel/ResetButton/Content"));
    EXPECT_FALSE(Active("MainCanvas/InGamePanel/CoinTextHolder")) << "a reset tap hides it";
    game.H().Step(2);
    // With the shot above, these two misses use up all three balls, which brings up the pop-up.
    MissOnce(game);
    MissOnce(game);
    EXPECT_EQ(SpecialBalls(), (std::vector<bool>{false, false, false}));
    game.H().Advance(0.5);
    ASSERT_TRUE(Active("MainCanvas/SpecialLevelPage/NoMoreBallsPopup"));

    // Scripted before the button is awaited and tapped, so the result is in place when the tap
    // asks for the ad.
    device::Device::Activity().ScriptResult(ChannelAdsManager::getMoreBalls, device::AdResult::True, 2);
    ASSERT_TRUE(game.StepUntil([] { return Group("MainCanvas/SpecialLevelPage/NoMoreBallsPopup/GetBallsButton").alpha == 1.f; }, 3.0));
    ASSERT_TRUE(game.Tap("MainCanvas/SpecialLevelPage/NoMoreBallsPopup/GetBallsButton"));
    game.H().Advance(0.5);
    EXPECT_FALSE(Active("MainCanvas/SpecialLevelPage/NoMoreBallsPopup"));
    EXPECT_EQ(SpecialBalls(), (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(Shown(kSpecial));
}

TEST(ScreensSpecialLevel, NoThanksLeavesTheLevelWithTheActivityInterstitial) {
    GameSession game;
    Prefs::SetInt("classic_LevelIndex", 5);
    ASSERT_TRUE(game.Start());
    game.H().Advance(1.0);
    for (int i = 0; i < 3; ++i) MissOnce(game);
    game.H().Advance(0.5);
    ASSERT_TRUE(Active("MainCanvas/SpecialLevelPage/NoMoreBallsPopup"));
    int noThanks = 0;
    GameEvents::OnClickedSpecialLevelNoThanks.Subscribe([&] { ++noThanks; });
    ASSERT_TRUE(game.Tap("MainCanvas/SpecialLevelPage/NoMoreBallsPopup/NoThanksButton"));
    EXPECT_EQ(noThanks, 1);
    // Compared with a plain 1 and not with an earlier count: nothing before this tap may have
    // asked for this place.
    EXPECT_EQ(InterstitialAsks(ChannelAdsManager::activity_win), 1u);
    game.H().Advance(2.0);
    EXPECT_EQ(game.FlowState(), 1);
    // rfind with position 0 gives npos when the name does not begin with "Bonus_", so this says
    // the special level has been left.
    EXPECT_EQ(game.LevelName().rfind("Bonus_", 0), std::string::npos) << game.LevelName();
}

TEST(ScreensSpecialLevel, AHoleOfTheSpecialLevelPaysCoins) {
    GameSession game;
    Prefs::SetInt("classic_LevelIndex", 5);
    ASSERT_TRUE(game.Start());
    auto shot = game.SearchShot(0);
    ASSERT_TRUE(shot.has_value());
    // Read after the search, so the difference below covers only the shot played here.
    const int before = InventoryManager::CoinAmount();
    ASSERT_TRUE(game.WaitUntilAimable());
    // Play returns the name of the event that ended the shot, here the ball dropping into a hole.
    EXPECT_EQ(game.Play(*shot), "OnBallEnteredHole");
    game.H().Advance(1.0);
    EXPECT_GT(InventoryManager::CoinAmount(), before);
    // A ball that scores is spent like one that misses.
    EXPECT_EQ(SpecialBalls(), (std::vector<bool>{true, true, false}));
}

}  // namespace
