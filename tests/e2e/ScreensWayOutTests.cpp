#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "device/Device.h"
#include "device/android/PublisherActivity.h"
#include "engine/core/SceneObject.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/basics/GameEvents.h"
#include "game/levels/LevelManager.h"
#include "game/modes/ClassicGameModeController.h"
#include "game/modes/GameModeManager.h"
#include "monetization/channel/ChannelAdsManager.h"
#include "tests/e2e/support/GameSession.h"
#include "tests/e2e/support/ScenePaths.h"

// Every screen the player can reach must let them go on playing: each case plays into a
// place where a press used to be swallowed or a level could not be won, and then on.
namespace {

using e2e::GameSession;
using engine::Prefs;

using e2e::Active;
using e2e::Object;
using e2e::SeenAlpha;

bool CatchesTouches(const std::string& path) {
    engine::SceneObject* object = Object(path);
    return object && object->ActiveInHierarchy() && engine::CanvasGroup::AllowsRaycasts(*object);
}

ClassicGameModeController& Classic() {
    return *dynamic_cast<ClassicGameModeController*>(
        GameModeManager::Instance()->GetGameModeController(GameMode::classic));
}

const char* kSpecial = "MainCanvas/SpecialLevelPage";
const char* kPopup = "MainCanvas/SpecialLevelPage/NoMoreBallsPopup";
const char* kModesButton = "MainCanvas/HomeButtons/GameModesButton";
const char* kModesPage = "MainCanvas/GameModeSelectionPage";

// A weak shot, then a reset tap: one ball spent and missed.
void MissOnce(GameSession& game) {
    ASSERT_TRUE(game.WaitUntilAimable());
    game.Shoot({0.f, -40.f});
    ASSERT_TRUE(game.StepUntil([] { return Active("MainCanvas/InGamePanel/ResetButton/Content"); }, 2.0));
    game.H().Advance(0.6);
    ASSERT_TRUE(game.Tap("MainCanvas/InGamePanel/ResetButton/Content"));
    game.H().Step(2);
}

// Plays into the no-more-balls pop-up of the first special level, with a winning shot of
// the classic level that follows it found beforehand (the search restarts the game, which
// would hide the fault).
struct DeclinedSpecialLevel : ::testing::Test {
    GameSession game;
    std::optional<e2e::Shot> nextLevelShot;

    void SetUp() override {
        Prefs::SetInt("classic_LevelIndex", 5);
        Prefs::SetInt("LastSpecialLevelIndex", 5);
        ASSERT_TRUE(game.Start());
        ASSERT_EQ(game.LevelName(), "Classic_06");
        nextLevelShot = game.WinningShot();
        ASSERT_TRUE(nextLevelShot) << "no winning shot for the level after the special level";
        Prefs::SetInt("LastSpecialLevelIndex", -1);
        ASSERT_TRUE(game.Restart());
        game.H().Advance(1.0);
        ASSERT_EQ(game.LevelName().rfind("Bonus_", 0), 0u) << game.LevelName();
        for (int i = 0; i < 3; ++i) MissOnce(game);
        game.H().Advance(2.5);
        ASSERT_TRUE(Active(kPopup));
    }

    void Decline() {
        game.ClearEvents();
        ASSERT_TRUE(game.Tap("MainCanvas/SpecialLevelPage/NoMoreBallsPopup/NoThanksButton"));
        ASSERT_TRUE(game.WaitFor("OnLoadedLevelFinishedTransition", 4.0));
        game.H().Advance(1.0);
        ASSERT_EQ(game.LevelName(), "Classic_06");
    }

    // End reports of a special level: they name its template.
    int SpecialEnds() const {
        int n = 0;
        for (const auto& end : game.AnalyticsNamed("end game"))
            for (const auto& p : end.parameters) n += p.rfind("levelprefabname=Bonus_", 0) == 0 ? 1 : 0;
        return n;
    }
};

TEST_F(DeclinedSpecialLevel, TheNextLevelTakesPressesAndWinsOnce) {
    const int palette = Prefs::GetInt("CurrentPaletteIndex");
    Decline();
    EXPECT_EQ(Prefs::GetInt("CurrentPaletteIndex"), palette + 1);
    const int ends = SpecialEnds();
    EXPECT_EQ(ends, 1);

    EXPECT_FALSE(Active(kPopup)) << "the pop-up left with its level";
    EXPECT_EQ(SeenAlpha(kSpecial), 0.f) << "the page and its backdrop are gone";
    EXPECT_FALSE(CatchesTouches(kSpecial));
    EXPECT_FALSE(game.Tap("MainCanvas/SpecialLevelPage/NoMoreBallsPopup/NoThanksButton"));

    // The home buttons answer again.
    int modeViews = 0;
    GameEvents::OnOpenGameModeView.Subscribe([&] { ++modeViews; });
    ASSERT_TRUE(game.Tap(kModesButton));
    game.H().Advance(0.5);
    EXPECT_EQ(modeViews, 1) << "MODES reached its page";
    ASSERT_TRUE(game.Tap("MainCanvas/GameModeSelectionPage/CloseButton"));
    game.H().Advance(0.5);

    ASSERT_TRUE(game.WaitUntilAimable());
    game.Play(*nextLevelShot);
    ASSERT_TRUE(game.StepUntil([&] { return game.FlowState() == 3; }, 3.0)) << "the level after the special one wins";
    EXPECT_EQ(game.Count("OnWinCurrentLevel"), 1);
    game.H().Advance(2.0);
    EXPECT_EQ(SpecialEnds(), ends) << "no second special end";
    EXPECT_EQ(Prefs::GetInt("CurrentPaletteIndex"), palette + 1) << "the palette moved once";
    EXPECT_EQ(game.Count("OnExitSpecialLevel"), 1);
}

// A refill granted after the special level was left must not bring that level back over the
// classic level that replaced it.
TEST_F(DeclinedSpecialLevel, MoreBallsAfterLeavingLeaveTheNextLevelClassic) {
    Decline();
    EXPECT_FALSE(game.Tap("MainCanvas/SpecialLevelPage/NoMoreBallsPopup/GetBallsButton"));
    device::Device::Activity().ScriptResult(ChannelAdsManager::getMoreBalls, device::AdResult::True, 2);
    GameEvents::OnClickedGetMoreBalls.Raise();
    game.H().Advance(3.0);
    EXPECT_FALSE(Classic().IsSpecialRewardLevel());
    EXPECT_EQ(SeenAlpha(kSpecial), 0.f);

    ASSERT_TRUE(game.WaitUntilAimable());
    game.Play(*nextLevelShot);
    EXPECT_TRUE(game.StepUntil([&] { return game.FlowState() == 3; }, 3.0));
}

// Once a special level is over its ball slots leave with it, on every later level.
TEST_F(DeclinedSpecialLevel, NoBallSlotsStayForLaterLevels) {
    Decline();
    for (int i = 1; i <= 3; ++i) {
        const std::string slot = "MainCanvas/SpecialLevelPage/BallCounter/BallSlot" + std::to_string(i);
        EXPECT_EQ(SeenAlpha(slot), 0.f) << slot;
    }
    ASSERT_TRUE(game.WaitUntilAimable());
    game.Play(*nextLevelShot);
    ASSERT_TRUE(game.StepUntil([&] { return game.FlowState() == 3; }, 3.0));
    game.H().Advance(1.0);
    ASSERT_TRUE(game.Tap("MainCanvas/EndWinPanel/Main/ContinueArea"));
    ASSERT_TRUE(game.WaitFor("OnLoadedLevelFinishedTransition", 4.0));
    EXPECT_EQ(SeenAlpha("MainCanvas/SpecialLevelPage/BallCounter/BallSlot1"), 0.f);
    EXPECT_EQ(SeenAlpha(kSpecial), 0.f);
}

// A mode picked from the home screen while the next level is still sliding in replaces that
// level at once; the ball, parked for the slide, must be back at full size for the next shot.
TEST(ScreensWayOut, AModePickedWhileTheNextLevelSlidesInLeavesAPlayableBall) {
    GameSession game;
    Prefs::SetInt("star_Unlocked", 1);
    Prefs::SetString("CurrentGameMode", "star");
    ASSERT_TRUE(game.Start());
    ASSERT_EQ(game.LevelName(), "Star_01");
    auto starShot = game.WinningShot();
    ASSERT_TRUE(starShot) << "no winning shot for the first star level";
    Prefs::SetString("CurrentGameMode", "classic");
    ASSERT_TRUE(game.Restart());
    ASSERT_EQ(game.LevelName(), "Classic_01");
    // Asked for once the classic level is in play: the shot recorded for the star level
    // does not sink it.
    auto classicShot = game.WinningShot();
    ASSERT_TRUE(classicShot);
    ASSERT_TRUE(game.WaitUntilAimable());
    game.Play(*classicShot);
    ASSERT_TRUE(game.StepUntil([&] { return game.FlowState() == 3; }, 3.0));
    game.H().Advance(1.0);
    ASSERT_TRUE(game.Tap("MainCanvas/EndWinPanel/Main/ContinueArea"));
    game.H().Advance(0.3);
    ASSERT_TRUE(LevelManager::InTransition) << "the next level is still on its way";
    ASSERT_TRUE(game.Tap(kModesButton));
    game.H().Advance(0.2);
    ASSERT_TRUE(game.Tap("MainCanvas/GameModeSelectionPage/StarCard/Name"));
    ASSERT_EQ(GameModeManager::CurrentGameMode(), GameMode::star);
    game.H().Advance(0.5);
    ASSERT_EQ(game.LevelName(), "Star_01");

    ASSERT_TRUE(game.WaitUntilAimable()) << "the ball is placed and at full size";
    game.ClearEvents();
    game.Play(*starShot);
    EXPECT_TRUE(game.StepUntil([&] { return game.FlowState() == 3; }, 3.0)) << "the first shot can win";
    EXPECT_EQ(game.Count("OnWinCurrentLevel"), 1);
}

// The home buttons step aside at the first press of a level and come back after a reset tap
// or a fall, while the game stays in play: they must then be seen and take taps.
TEST(ScreensWayOut, TheHomeButtonsComeBackAfterAResetAndAFall) {
    GameSession game;
    ASSERT_TRUE(game.Start());
    game.H().Advance(1.0);
    EXPECT_GT(SeenAlpha(kModesButton), 0.99f);

    ASSERT_TRUE(game.WaitUntilAimable());
    game.Shoot({0.f, -40.f});
    game.H().Advance(0.5);
    EXPECT_EQ(SeenAlpha(kModesButton), 0.f) << "away while the ball rolls";
    ASSERT_TRUE(game.StepUntil([] { return Active("MainCanvas/InGamePanel/ResetButton/Content"); }, 2.0));
    game.H().Advance(0.6);
    ASSERT_TRUE(game.Tap("MainCanvas/InGamePanel/ResetButton/Content"));
    game.H().Advance(0.5);
    EXPECT_EQ(game.FlowState(), 2);
    EXPECT_GT(SeenAlpha(kModesButton), 0.99f) << "back after the reset";
    EXPECT_TRUE(CatchesTouches(kModesButton));

    ASSERT_TRUE(game.WaitUntilAimable());
    game.Shoot({0.f, -40.f});
    game.H().Advance(0.3);
    ASSERT_TRUE(game.DropIntoLose());
    ASSERT_TRUE(game.WaitFor("OnBallEnteredLoseTrigger", 2.0));
    game.H().Advance(0.5);
    EXPECT_GT(SeenAlpha(kModesButton), 0.99f) << "back after the fall";
    int modeViews = 0;
    GameEvents::OnOpenGameModeView.Subscribe([&] { ++modeViews; });
    ASSERT_TRUE(game.Tap(kModesButton));
    EXPECT_EQ(modeViews, 1);
}

// The full-screen pages cover what lies under them: nothing of the home title shows through
// their backdrop while they are open.
TEST(ScreensWayOut, FullScreenPagesHideTheHomeScreenUnderThem) {
    struct Case {
        const char* button;
        const char* page;
        const char* close;
    };
    for (const Case& c : {Case{kModesButton, kModesPage, "MainCanvas/GameModeSelectionPage/CloseButton"},
                          Case{"MainCanvas/HomeButtons/NoAdsButton", "MainCanvas/NoAdsPage",
                               "MainCanvas/NoAdsPage/CloseButton"}}) {
        GameSession game;
        ASSERT_TRUE(game.Start());
        game.H().Advance(1.0);
        ASSERT_GT(SeenAlpha("MainCanvas/HomePanel/HomeScreen/Title"), 0.f);
        ASSERT_TRUE(game.Tap(c.button)) << c.page;
        game.H().Advance(0.5);
        const engine::Image* backdrop = Object(c.page)->GetComponent<engine::Image>();
        ASSERT_NE(backdrop, nullptr) << c.page;
        EXPECT_EQ(backdrop->color.a * SeenAlpha(c.page), 1.f) << c.page << " lets the home screen through";
        ASSERT_TRUE(game.Tap(c.close)) << c.page;
        game.H().Advance(0.5);
        EXPECT_EQ(SeenAlpha(c.page), 0.f) << c.page;
    }
}

}  // namespace

namespace {

std::vector<std::string> VideoShows() {
    std::vector<std::string> out;
    for (const auto& call : GameSession::Java().Of("TJCustomEvent"))
        if (call.args[0].As<std::string>() == "onVideoShow") out.push_back(call.args[1].As<std::string>());
    return out;
}

// An unlock button is offered, and reported as offered, when its page opens with an ad ready;
// one that already stood offered before the page asked would never be reported.
TEST(ScreensModeUnlock, TheUnlockButtonsReportTheirOfferWhenThePageOpens) {
    GameSession game;
    ASSERT_TRUE(game.Start());
    game.H().Advance(1.0);
    EXPECT_EQ(VideoShows(), std::vector<std::string>{}) << "nothing offered while the page is closed";
    ASSERT_TRUE(game.Tap(kModesButton));
    game.H().Advance(0.5);
    const std::vector<std::string> shows = VideoShows();
    EXPECT_EQ(shows.size(), 3u) << "star, speed and pipe are locked; classic is not";
    for (const auto& label : shows) EXPECT_NE(label.find(ChannelAdsManager::gameMode), std::string::npos) << label;
    const std::string button = "MainCanvas/GameModeSelectionPage/PipeCard/Lock/AdsUnlockButton";
    EXPECT_EQ(SeenAlpha(button), 1.f);
    EXPECT_TRUE(CatchesTouches(button));
}
}  // namespace
