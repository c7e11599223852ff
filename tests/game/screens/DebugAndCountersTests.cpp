/*
 * Exercises the debug options through the name-based DebugPanel, and the level counter, rating
 * counter and star row through their components and the game events. The Debug fixture records the
 * events an option raises in order, so a test can compare the whole list and notice an extra one
 * as well as a missing one. Coins, channel flags and level indices live in static or stored state,
 * so each test builds a harness before it touches them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/Profile.h"
#include "engine/core/SceneObject.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/DebugPanel.h"
#include "engine/ui/Text.h"
#include "game/basics/GameEvents.h"
#include "game/basics/InventoryManager.h"
#include "game/screens/DebugOptions.h"
#include "game/screens/EndGameStarHolder.h"
#include "game/screens/RatingPopupManager.h"
#include "game/screens/WorldLevelCounter.h"
#include "monetization/channel/ChannelAdsManager.h"
#include "tests/game/screens/ScreensFixture.h"

namespace {

using namespace screens_test;
using engine::DebugPanel;

// The subscriptions capture this, so a Debug object has to stay where it was built.
struct Debug {
    engine::testing::Harness h;
    Modes modes;
    std::vector<std::string> events;
    Debug() {
        GameEvents::OnSkipLevel.Subscribe([this] { events.push_back("skip level"); });
        // Recorded beside the plain skip event so that the exact lists below also prove that no
        // button click was raised.
        GameEvents::OnClickedSkipLevelButton.Subscribe([this] { events.push_back("clicked skip"); });
        GameEvents::OnGameModeUnlocked.Subscribe([this](GameMode m) { events.push_back("unlocked " + GameModeName(m)); });
        device::Profile::Current().channel = "sucai";  // a test channel
        // The channel is already set when the component is created, because it decides whether the
        // panel opens.
        engine::SceneObject::Create("Debug").AddComponent<DebugOptionsPanel>();
        h.Step();
    }
};

TEST(DebugOptions, TheTestChannelOpensThePanelWithTheGamesOptions) {
    Debug d;
    EXPECT_TRUE(DebugPanel::IsOpen());
    // These names are the keys the other tests pass to SetInt, SetBool and Invoke.
    for (const char* name : {"LocationIdx", "SetCompletion", "UnlockAllSkin", "LockAllSkin", "UnlockAllMode", "Coins",
                             "ShowSkinPop", "IsSpecialRewardLevel"})
        EXPECT_NE(DebugPanel::Find(name), nullptr) << name;
}

TEST(DebugOptions, ARegularChannelGetsNoPanel) {
    // Builds the scene by hand, since the Debug fixture would select the test channel.
    engine::testing::Harness h;
    device::Profile::Current().channel = "pemra";
    engine::SceneObject::Create("Debug").AddComponent<DebugOptionsPanel>();
    h.Step();
    EXPECT_FALSE(DebugPanel::IsOpen());
    // The options are absent altogether, not just hidden behind a closed panel.
    EXPECT_EQ(DebugPanel::Find("Coins"), nullptr);
}

TEST(DebugOptions, SetCompletionJumpsTheCurrentModeToALevelWithoutRaisingItAgain) {
    Debug d;
    // Starting from 12 makes the 0 expected below a real write and not an untouched default.
    d.modes.controller[GameMode::classic]->SetLevelIndexValue(12);
    // LocationIdx counts levels from 1 and the stored index from 0, so 1 gives 0 here and 7 gives
    // 6 further down.
    ASSERT_TRUE(DebugPanel::SetInt("LocationIdx", 1));
    ASSERT_TRUE(DebugPanel::Invoke("SetCompletion"));
    EXPECT_EQ(engine::Prefs::GetInt("classic_LevelIndex"), 0);
    EXPECT_EQ(d.events, std::vector<std::string>{"skip level"});

    DebugPanel::SetInt("LocationIdx", 7);
    // The mode is switched after LocationIdx was set, so the jump must look up the current mode
    // when it is invoked and write under that mode's key.
    GameModeManager::SetCurrentGameModeValue(GameMode::star);
    DebugPanel::Invoke("SetCompletion");
    EXPECT_EQ(engine::Prefs::GetInt("star_LevelIndex"), 6);
}

TEST(DebugOptions, SetCompletionWithoutAModeControllerIsLoggedAndSkipsNothing) {
    engine::testing::Harness h;
    std::vector<std::string> events;
    GameEvents::OnSkipLevel.Subscribe([&] { events.push_back("skip level"); });
    // No Modes object exists in this test, so there is no controller to find, and without a jump
    // the level must not be skipped either.
    DebugOptions::Current().SetCompletion();
    EXPECT_TRUE(h.ConsoleHas("Current GameModeController is null.", engine::LogLevel::Error));
    EXPECT_TRUE(events.empty());
}

TEST(DebugOptions, PropertiesActOnCoinsModesAndTheChannelFlags) {
    Debug d;
    DebugPanel::SetInt("Coins", 250);
    EXPECT_EQ(InventoryManager::CoinAmount(), 250);
    // Changed behind the panel's back: the property has to read the live amount and not the 250 it
    // was last given.
    InventoryManager::SetCoinAmount(40);
    EXPECT_EQ(DebugPanel::Find("Coins")->getInt(), 40);

    DebugPanel::SetBool("ShowSkinPop", true);
    EXPECT_TRUE(ChannelAdsManager::showSkinPop);
    // This flag only waits for the next continue, so unlike the one below it reloads nothing.
    EXPECT_TRUE(d.events.empty());
    DebugPanel::SetBool("IsSpecialRewardLevel", true);
    EXPECT_TRUE(ChannelAdsManager::isSpecialRewardLevel);
    EXPECT_EQ(d.events, std::vector<std::string>{"skip level"}) << "the level is reloaded as a special one";

    // Drops the earlier skip so that the list below holds only what the unlock raises.
    d.events.clear();
    DebugPanel::Invoke("UnlockAllMode");
    // The order is part of the check, and classic is missing because it raises no unlock event.
    EXPECT_EQ(d.events, (std::vector<std::string>{"unlocked speed", "unlocked star", "unlocked pipe"}));
    for (GameMode m : {GameMode::star, GameMode::speed, GameMode::pipe}) EXPECT_TRUE(d.modes.controller[m]->Unlocked());
}

TEST(DebugOptions, SkinActionsWithoutAShopDoNothing) {
    Debug d;
    // Invoke returning true means the action was found and run even though there is no shop to act
    // on.
    EXPECT_TRUE(DebugPanel::Invoke("UnlockAllSkin"));
    EXPECT_TRUE(DebugPanel::Invoke("LockAllSkin"));
    EXPECT_FALSE(d.h.ConsoleHas("", engine::LogLevel::Error));
}

TEST(WorldLevelCounter, ShowsTheNumberOrTheSpecialLabelAndStepsAsideWhileAiming) {
    engine::testing::Harness h;
    auto& object = GroupObject("LevelCounter");
    auto& counter = object.AddComponent<WorldLevelCounter>();
    auto& number = engine::SceneObject::Create("Number", &object).AddComponent<engine::Text>();
    auto& special = engine::SceneObject::Create("Special", &object).AddComponent<engine::Text>();
    counter.levelNumber = &number;
    counter.specialLevelText = &special;
    LevelNumberDisplay& display = counter;  // how the modes reach it
    // The number is set before the mode. SetMode then only switches which label object is active,
    // so the text need not be set again.
    display.SetNumber(12);
    display.SetMode(LevelCounterMode::Number);
    EXPECT_EQ(number.text, "12");
    EXPECT_TRUE(number.GetSceneObject().ActiveSelf());
    EXPECT_FALSE(special.GetSceneObject().ActiveSelf());
    display.SetMode(LevelCounterMode::SpecialLevel);
    EXPECT_FALSE(number.GetSceneObject().ActiveSelf());
    EXPECT_TRUE(special.GetSceneObject().ActiveSelf());

    auto& group = *object.GetComponent<engine::CanvasGroup>();
    GameEvents::OnStartAiming.Raise();
    // Brackets the fade: something must still be visible after 0.05 s, and nothing after 0.15 s in
    // total.
    h.Advance(0.05);
    EXPECT_GT(group.alpha, 0.f);
    h.Advance(0.1);
    EXPECT_EQ(group.alpha, 0.f);
    GameEvents::OnBallEnteredLoseTrigger.Raise({});
    h.Advance(0.15);
    EXPECT_EQ(group.alpha, 1.f);
    GameEvents::OnStartAiming.Raise();
    h.Advance(0.05);
    // Reset arrives 0.05 s into the hiding fade. Both fades write the same alpha, so the new one
    // has to replace the old one for it to end at 1.
    GameEvents::OnClickedResetButton.Raise();
    h.Advance(0.15);
    EXPECT_EQ(group.alpha, 1.f) << "the later fade wins";

    // Parked levels are inactive, yet their counter keeps listening.
    object.SetActive(false);
    // Alpha is 1 at this point, so the 0 at the end can only come from this event, raised while
    // the object was inactive.
    GameEvents::OnStartAiming.Raise();
    object.SetActive(true);
    h.Advance(0.15);
    EXPECT_EQ(group.alpha, 0.f);
}

// Level templates nest the counter's template and point their LevelController at it.
TEST(WorldLevelCounter, TheTemplateIsALevelNumberDisplayWithBothLabels) {
    engine::testing::Harness h;
    auto* t = dynamic_cast<engine::Template*>(
        engine::Resources::LoadAsset("Prefabs/Screens/WorldLevelCounter", engine::reflect::Of<engine::Template>()));
    ASSERT_NE(t, nullptr);
    engine::SceneObject& counter = engine::Instantiate(*t);
    // Looked up by the interface and not by WorldLevelCounter, so the check holds for what a level
    // needs from the template.
    auto* display = counter.GetComponent<LevelNumberDisplay>();
    ASSERT_NE(display, nullptr);
    // No frame has run since Instantiate, so the labels must already be linked when the first
    // number arrives.
    display->SetNumber(37);
    EXPECT_EQ(counter.FindChild("LevelNumber")->GetComponent<engine::Text>()->text, "37");
    display->SetMode(LevelCounterMode::SpecialLevel);
    EXPECT_TRUE(counter.FindChild("SpecialLevel")->ActiveSelf());
    EXPECT_FALSE(counter.FindChild("LevelNumber")->ActiveSelf());
}

TEST(RatingPopupManager, CountsWinsBackToZeroOnEveryTenth) {
    engine::testing::Harness h;
    auto& rating = engine::SceneObject::Create("Rating").AddComponent<RatingPopupManager>();
    std::vector<int> counts;
    for (int i = 0; i < 21; ++i) {
        GameEvents::OnWinCurrentLevel.Raise(false);
        counts.push_back(rating.LevelCount());
    }
    // counts[i] is the value after win i + 1: the ninth win gives 9, the tenth and twentieth give
    // 0, and the twenty-first starts again at 1.
    EXPECT_EQ(counts[8], 9);
    EXPECT_EQ(counts[9], 0);
    EXPECT_EQ(counts[19], 0);
    EXPECT_EQ(counts[20], 1);
    EXPECT_FALSE(h.ConsoleHas("Showing rating popup")) << "the prompt is never shown";
}

TEST(EndGameStarHolder, LightsStoredStarsAndCountsUpToTheRow) {
    engine::testing::Harness h;
    engine::Prefs::SetInt("ActiveStarsCount", 2);
    auto& object = engine::SceneObject::Create("Stars");
    // Kept inactive while the stars are added, so that the holder does not start up with an empty
    // or half-filled list.
    object.SetActive(false);
    std::vector<engine::Animator*> stars;
    auto& holder = object.AddComponent<UI::EndGameStarHolder>();
    for (int i = 0; i < 3; ++i) {
        auto& star = engine::SceneObject::Create("Star", &object);
        engine::SceneObject::Create("Lit", &star).SetActive(false);
        stars.push_back(&AddAnimator(star, "LevelBall"));
        holder.stars.emplace_back(stars.back());
    }
    object.SetActive(true);
    // Two stars are stored, so the first two light up on start and the third stays dark.
    h.Step();
    EXPECT_TRUE(stars[1]->GetBool("Active"));
    EXPECT_FALSE(stars[2]->GetBool("Active"));
    // The chest room needs the full row, and 2 of 3 is one short.
    EXPECT_FALSE(holder.CanShowChestRoom());
    holder.ActivateNextStar(false);
    EXPECT_TRUE(stars[2]->GetBool("Active"));
    EXPECT_TRUE(holder.CanShowChestRoom());
    // The row is already full, so another star must leave the stored count at 3 and not take it to
    // 4.
    holder.ActivateNextStar(true);
    EXPECT_EQ(UI::EndGameStarHolder::ActiveStarsCount(), 3);
    // Clears both the stored count and the animators, so the next start would not light the old
    // stars again.
    holder.DeactivateAllStars();
    EXPECT_EQ(UI::EndGameStarHolder::ActiveStarsCount(), 0);
    EXPECT_FALSE(stars[0]->GetBool("Active"));
}

}  // namespace
