/*
 * Checks that the channel layer's exit and settings panels open and close over a running game.
 * Input goes in as a key press or a tap on a scene path, and the result is read from the panel's
 * flag, its alpha, the time scale and the Java calls.
 */
#include <gtest/gtest.h>

#include "engine/core/Find.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "monetization/shell/ExitView.h"
#include "monetization/shell/SettingView.h"
#include "tests/e2e/support/GameSession.h"

namespace {

using e2e::GameSession;

// Expects exactly one T in the scene. With two, the test is marked failed here but still goes on
// with the first.
template <class T>
T& Only() {
    auto found = engine::FindObjectsOfType<T>();
    EXPECT_EQ(found.size(), 1u);
    return *found.front();
}

float Alpha(engine::Component& panel) { return panel.GetSceneObject().GetComponent<engine::CanvasGroup>()->alpha; }

// Press and release fall in separate frames, so the game gets a frame with the key down and the
// key is up again afterwards.
void PressBack(GameSession& game) {
    engine::Input::FeedKey(engine::Key::Escape, true);
    game.H().Step();
    engine::Input::FeedKey(engine::Key::Escape, false);
    game.H().Step();
}

// On a channel without its own exit dialog the back key opens the game's, which pauses the
// game until the player keeps playing.
TEST(GameChannel, TheBackKeyOpensTheExitDialogAndKeepPlayingResumes) {
    GameSession game;
    ASSERT_TRUE(game.Start());
    ExitView& exit = Only<ExitView>();
    // Shows that the panel starts hidden, so the alpha of 1 below comes from the back key.
    EXPECT_EQ(Alpha(exit), 0.f);
    PressBack(game);
    EXPECT_TRUE(exit.isShowing);
    EXPECT_EQ(Alpha(exit), 1.f);
    EXPECT_EQ(engine::Time::TimeScale(), 0.f);
    EXPECT_EQ(GameSession::JavaCalls("isAdBeOpenInLevel"), std::vector<std::string>{"\"exit_game\":1"});
    ASSERT_TRUE(game.Tap("Channel/ChannelCanvas/ExitView/Window/CancelButton"));
    EXPECT_FALSE(exit.isShowing);
    EXPECT_EQ(engine::Time::TimeScale(), 1.f);
    EXPECT_TRUE(game.WaitUntilAimable()) << "the game goes on";
}

// The home screen's settings button opens the channel layer's settings panel over it.
TEST(GameChannel, TheHomeSettingsButtonOpensTheSettingsPanel) {
    GameSession game;
    ASSERT_TRUE(game.Start());
    game.H().Advance(0.5);
    SettingView& settings = Only<SettingView>();
    ASSERT_TRUE(game.Tap("MainCanvas/HomeButtons/SettingsButton"));
    EXPECT_TRUE(settings.isShowing);
    ASSERT_TRUE(game.Tap("Channel/ChannelCanvas/SettingView/Window/CloseButton"));
    EXPECT_FALSE(settings.isShowing);
}

}  // namespace
