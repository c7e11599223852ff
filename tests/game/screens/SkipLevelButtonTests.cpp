/*
 * Tests the button that lets a player skip a level after repeated failures. The fixture raises
 * game events as a running level would, and the button's controller answers by changing an
 * animator flag and the ad watcher's polling switch. A click requests a rewarded ad, whose
 * scripted answer arrives in a later step and decides whether the skip events follow. A level load
 * has to come before any failures, because it starts the count; the fixture raises the first one
 * itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/Profile.h"
#include "engine/core/SceneObject.h"
#include "engine/storage/Prefs.h"
#include "game/basics/GameEvents.h"
#include "game/screens/EndGameWinMenu.h"
#include "game/screens/SkipLevelButtonController.h"
#include "monetization/channel/ButtonAdsAvailable.h"
#include "monetization/channel/ChannelAdsManager.h"
#include "tests/game/screens/ScreensFixture.h"

namespace {

using namespace screens_test;

// The skip button with its animator and rewarded-ad watcher, over the four modes, with the
// skip's events recorded in order.
struct SkipButton {
    engine::testing::Harness h;
    Modes modes;
    SkipLevelButtonController* button = nullptr;
    engine::Animator* animator = nullptr;
    ButtonAdsAvailable* watcher = nullptr;
    std::vector<std::string> events;

    SkipButton() {
        auto& object = engine::SceneObject::Create("SkipButton");
        auto& content = engine::SceneObject::Create("Content", &object);
        content.SetActive(false);
        animator = &AddAnimator(object, "VisibleButton");
        button = &object.AddComponent<SkipLevelButtonController>();
        watcher = &engine::SceneObject::Create("Watcher").AddComponent<ButtonAdsAvailable>();
        // Switched off beforehand, so finding it on later proves that the button turned it on when
        // it appeared.
        watcher->enableCheck = false;
        button->skipAdsBtn = watcher;
        // Both events write to one list, which lets a test check their order as well as their
        // number.
        GameEvents::OnClickedSkipLevelButton.Subscribe([this] { events.push_back("clicked skip"); });
        GameEvents::OnSkipLevel.Subscribe([this] { events.push_back("skip level"); });
        LoadLevel();
    }
    void LoadLevel() { GameEvents::OnLoadedLevel.Raise(nullptr, false); }
    // Alternates the two kinds of failure, starting with a lost ball: Fail(4) is lost, reset,
    // lost, reset. Both kinds count the same, and each call starts again with a lost ball.
    void Fail(int times) {
        for (int i = 0; i < times; ++i)
            if (i % 2)
                GameEvents::OnClickedResetButton.Raise();
            else
                GameEvents::OnBallEnteredLoseTrigger.Raise({});
    }
    bool Shown() const { return animator->GetBool("Visible"); }
};

TEST(SkipLevelButton, AppearsFromTheFourthFailureAndStaysThroughFurtherOnes) {
    SkipButton s;
    s.Fail(3);
    EXPECT_FALSE(s.Shown());
    s.Fail(1);
    EXPECT_TRUE(s.Shown());
    EXPECT_TRUE(s.watcher->enableCheck) << "it starts polling the ad's readiness";
    s.Fail(2);
    EXPECT_TRUE(s.Shown());
    // Winning hides the button and stops the polling, so the watcher does not keep checking for an
    // ad that can't be requested.
    GameEvents::OnWinCurrentLevel.Raise(false);
    EXPECT_FALSE(s.Shown());
    EXPECT_FALSE(s.watcher->enableCheck);

    s.LoadLevel();
    // Three failures would bring the total well past four if the count were carried over from the
    // previous level.
    s.Fail(3);
    EXPECT_FALSE(s.Shown()) << "each level counts from 0";
}

TEST(SkipLevelButton, NeverOnASpecialRewardLevelAndNotAgainAfterAModeChange) {
    SkipButton s;
    ChannelAdsManager::isSpecialRewardLevel = true;
    s.LoadLevel();
    s.Fail(6);
    EXPECT_FALSE(s.Shown());
    // On a reward level the failures are not even counted, rather than counted with the button
    // held back.
    EXPECT_EQ(s.button->FailCount(), 0);

    ChannelAdsManager::isSpecialRewardLevel = false;
    s.LoadLevel();
    s.Fail(4);
    ASSERT_TRUE(s.Shown());
    GameEvents::OnGameModeChanged.Raise(GameMode::star);
    EXPECT_FALSE(s.Shown());
    // Six failures are more than enough to show the button, so only the stopped counting keeps it
    // hidden.
    s.Fail(6);
    EXPECT_FALSE(s.Shown()) << "failures are not counted before the next level load";
}

TEST(SkipLevelButton, ARewardedAdWatchedToTheEndSkipsTheLevelAndCountsTowardsTheFreeSkin) {
    for (bool watched : {true, false}) {
        SCOPED_TRACE(watched);
        SkipButton s;
        s.Fail(4);
        // The answer is scripted before the click, and the events are checked once before stepping
        // and once after, so a skip that did not wait for the ad would be noticed.
        device::Device::Activity().ScriptResult(ChannelAdsManager::skipLevel,
                                                watched ? device::AdResult::True : device::AdResult::False, 2);
        s.button->OnClickedSkipLevelButton();
        EXPECT_TRUE(s.events.empty()) << "nothing before the ad's answer";
        s.h.Step(5);
        if (watched) {
            EXPECT_EQ(s.events, (std::vector<std::string>{"clicked skip", "skip level"}));
            EXPECT_FALSE(s.Shown());
            // The refused case below leaves this count at 1, so a completed skip adds exactly one
            // level.
            EXPECT_EQ(UI::EndGameWinMenu::LevelCountSinceLastPopup(), 2);
        } else {
            EXPECT_TRUE(s.events.empty());
            EXPECT_TRUE(s.Shown()) << "the button stays for another try";
            EXPECT_EQ(UI::EndGameWinMenu::LevelCountSinceLastPopup(), 1);
        }
    }
}

TEST(SkipLevelButton, AnAdThatIsNotReadyNeverSkips) {
    SkipButton s;
    s.Fail(4);
    device::Profile::Current().EditPlacement(ChannelAdsManager::skipLevel).ready = false;
    s.button->OnClickedSkipLevelButton();
    // A long wait makes sure that no late answer skips the level.
    s.h.Step(200);
    EXPECT_TRUE(s.events.empty());
    EXPECT_TRUE(s.Shown());
}

}  // namespace
