/*
 * Runs the game's shell components on a bare harness: audio switches and pooled sources, the exit
 * panel behind the back key, the settings panel and the buttons tied to a channel. Components are
 * added to scene objects by hand and get a step to start before they are used. Effects are then
 * read from three places: static component state, stored preferences and the log of calls made to
 * the Java activity. ExitFixture builds on Shell and adds a wired exit panel.
 */
#include <gtest/gtest.h>

#include "device/Device.h"
#include "device/Profile.h"
#include "device/android/AndroidPlugins.h"
#include "device/android/PublisherActivity.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/storage/Prefs.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "monetization/channel/ChannelAdsManager.h"
#include "monetization/shell/AudioMrg.h"
#include "monetization/shell/ChannelWidgets.h"
#include "monetization/shell/ExitDetector.h"
#include "monetization/shell/SettingView.h"

namespace {

// Calls made to the activity, such as "shockPhone" or "openAd", are checked through this log.
device::CallLog& Java() { return device::Device::Activity().Log(); }

struct Shell : ::testing::Test {
    engine::testing::Harness h;
    // Creates another AudioMrg on each call and steps once so that it has started, which is when
    // the stored switches are read. Calling it twice in one test imitates a restart.
    AudioMrg& Audio() {
        auto& audio = engine::SceneObject::Create("Audio").AddComponent<AudioMrg>();
        h.Step();
        return audio;
    }
    // Press and release each get their own frame, so the key is seen going down once and is up
    // again before the next press.
    void Press(engine::Key key) {
        engine::Input::FeedKey(key, true);
        h.Step();
        engine::Input::FeedKey(key, false);
        h.Step();
    }
};

TEST_F(Shell, AFreshInstallPlaysMusicWithSoundAndVibrationOn) {
    AudioMrg& audio = Audio();
    EXPECT_TRUE(AudioMrg::isSoundActive);
    EXPECT_TRUE(AudioMrg::isVibrateActive);
    EXPECT_TRUE(audio.IsPlaying(AudioClipPath::bgm));
    EXPECT_EQ(engine::AudioListener::GetVolume(), 1.f);
    audio.PhoneShock();
    EXPECT_EQ(Java().Methods(), std::vector<std::string>{"shockPhone"});
}

TEST_F(Shell, SwitchesAreStoredAndReadBackAtTheNextStart) {
    Audio();
    AudioMrg::ToggleSound(false);
    AudioMrg::ToggleVibrate(false);
    EXPECT_EQ(engine::AudioListener::GetVolume(), 0.f);
    // The -1 default tells a missing key from a stored 0.
    EXPECT_EQ(engine::Prefs::GetInt("isSoundActive", -1), 0);
    EXPECT_EQ(engine::Prefs::GetInt("isVibrateActive", -1), 0);

    // The switches are static and outlive the component, so they are set back by hand. Without
    // this the next start would look right even if nothing were read from storage.
    AudioMrg::isSoundActive = AudioMrg::isVibrateActive = true;  // as a new run starts
    AudioMrg& next = Audio();
    EXPECT_FALSE(AudioMrg::isSoundActive);
    EXPECT_FALSE(AudioMrg::isVibrateActive);
    next.PlayShoot();
    EXPECT_EQ(engine::AudioListener::GetVolume(), 0.f);
    next.PhoneShock();
    // The call is dropped before it reaches Java, not just ignored there.
    EXPECT_EQ(Java().Count("shockPhone"), 0u);
}

TEST_F(Shell, PooledSourcesAreRecycledOnceTheyHaveEnded) {
    AudioMrg& audio = Audio();
    auto* a = &audio.PlaySound(AudioClipPath::shoot, false);
    auto* b = &audio.PlaySound(AudioClipPath::shoot, false);
    auto* c = &audio.PlaySound(AudioClipPath::shoot, false);
    EXPECT_TRUE(a != b && b != c && a != c);
    // Three shots plus the background music make four sources in use.
    EXPECT_EQ(audio.Pool().inuse.size(), 4u);  // the music too
    // Long enough for the three shots to end.
    h.Advance(5);
    auto* again = &audio.PlaySound(AudioClipPath::inHole, false);
    EXPECT_EQ(again, a);
    // The three ended sources return to the free list and one is taken for the new sound, leaving
    // two. The source that was started first is the one reused.
    EXPECT_EQ(audio.Pool().audioSources.size(), 2u);
    EXPECT_TRUE(audio.IsPlaying(AudioClipPath::bgm));  // looping music stays in use
}

// An unknown clip name is tolerated: no exception is thrown and the clip does not count as
// playing.
TEST_F(Shell, AMissingClipPlaysNothingAndFailsNothing) {
    AudioMrg& audio = Audio();
    EXPECT_NO_THROW(audio.PlaySound("no such clip", false));
    EXPECT_FALSE(audio.IsPlaying("no such clip"));
}

struct ExitFixture : Shell {
    ExitView* view = nullptr;
    void SetUp() override {
        auto& panel = engine::SceneObject::Create("ExitView");
        view = &panel.AddComponent<ExitView>();
        view->canvasGroup = &panel.AddComponent<engine::CanvasGroup>();
        engine::SceneObject::Create("Back").AddComponent<ExitDetector>().exitPopup = view;
        h.Step();
        // The panel is switched off only after a step, so its components have had a frame while
        // active.
        panel.SetActive(false);
        // A scale other than 1 shows that cancelling restores the saved value and does not simply
        // set normal speed.
        engine::Time::SetTimeScale(0.5f);
    }
};

TEST_F(ExitFixture, BackKeyOpensTheGamesPanelWhichPausesUntilCancelled) {
    // Multi-touch is already off after the set-up, before any key is pressed.
    EXPECT_FALSE(engine::Input::MultiTouchEnabled());
    Press(engine::Key::Escape);
    EXPECT_TRUE(view->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(view->isShowing);
    EXPECT_EQ(view->canvasGroup->alpha, 1.f);
    EXPECT_EQ(engine::Time::TimeScale(), 0.f);
    EXPECT_EQ(Java().Last("openAd")->Text(), R"(openAd("exit_game"))");
    Press(engine::Key::Escape);  // a second press keeps the first saved scale
    // The game is paused at the second press, so saving the scale again would store 0 and
    // cancelling would leave it frozen.
    EXPECT_EQ(ExitView::tmpTimeScale, 0.5f);
    view->OnCanelBtnClick();
    EXPECT_EQ(engine::Time::TimeScale(), 0.5f);
    EXPECT_FALSE(view->isShowing);
    EXPECT_FALSE(view->canvasGroup->blocksRaycasts);
    EXPECT_EQ(Java().Count("openExitGame"), 0u);
}

TEST_F(ExitFixture, ChannelsWithTheirOwnExitDialogGetTheBackKey) {
    // With supportExit set, the key goes to the channel's "openExitGame" call; the game's own
    // panel stays hidden and time keeps its scale.
    device::Profile::Current().supportExit = true;
    Press(engine::Key::Escape);
    EXPECT_EQ(Java().Count("openExitGame"), 1u);
    EXPECT_FALSE(view->GetSceneObject().ActiveSelf());
    EXPECT_EQ(engine::Time::TimeScale(), 0.5f);
}

TEST_F(ExitFixture, TheExitButtonSavesAndQuitsBeforeTheProcessEnds) {
    struct QuitWatch : engine::Behaviour {
        bool sawQuit = false;
        void OnApplicationQuit() override { sawQuit = true; }
    };
    auto& watch = engine::SceneObject::Create("watch").AddComponent<QuitWatch>();
    engine::Prefs::SetInt("unsaved", 7);
    // No frame is stepped after the click: the quit callback, the quitting flag and the exit call
    // have all happened when it returns.
    view->OnExitBtnClick();
    EXPECT_TRUE(watch.sawQuit);
    EXPECT_TRUE(engine::Application::IsQuitting());
    EXPECT_EQ(device::SystemPlugin::Log().Last("exit")->Text(), "exit(0)");
}

TEST_F(Shell, MKeyFlipsTheEditorsRewardedReadiness) {
    // No exitPopup is assigned, as the M key does not need one.
    engine::SceneObject::Create("Back").AddComponent<ExitDetector>();
    Press(engine::Key::M);
    EXPECT_TRUE(ChannelAdsManager::isInternetReady);
    Press(engine::Key::M);
    EXPECT_FALSE(ChannelAdsManager::isInternetReady);
}

TEST_F(Shell, SettingsPanelShowsAndFlipsTheStoredSwitches) {
    Audio();
    auto& object = engine::SceneObject::Create("Settings");
    auto& settings = object.AddComponent<SettingView>();
    settings.canvasGroup = &object.AddComponent<engine::CanvasGroup>();
    // Both sprites use the same white texture, so the checks below compare sprite identity, not
    // pixels. The locals keep the sprites alive while the panel holds plain pointers.
    auto on = engine::Sprite::Create(engine::Texture2D::White());
    auto off = engine::Sprite::Create(engine::Texture2D::White());
    settings.btnImageOn = on.get();
    settings.btnImageOff = off.get();
    settings.musicBtnImage = &engine::SceneObject::Create("music").AddComponent<engine::Image>();
    settings.vibrateBtnImage = &engine::SceneObject::Create("vibrate").AddComponent<engine::Image>();
    h.Step();
    // The panel is hidden after its first frame, though nothing has called a hide method.
    EXPECT_FALSE(settings.isShowing);
    settings.Show();
    EXPECT_EQ(settings.musicBtnImage->sprite.Get(), on.get());
    settings.OnMusicBtnClick();
    settings.OnVibrateBtnClick();
    // Both switches start on in a fresh install, so one click each turns them off in the image and
    // in storage.
    EXPECT_EQ(settings.musicBtnImage->sprite.Get(), off.get());
    EXPECT_EQ(settings.vibrateBtnImage->sprite.Get(), off.get());
    EXPECT_EQ(engine::Prefs::GetInt("isSoundActive", -1), 0);
    EXPECT_EQ(engine::Prefs::GetInt("isVibrateActive", -1), 0);
    settings.OnPrivacyBtnClick();
    EXPECT_EQ(Java().Count("openPrivacyPolicy"), 1u);
}

TEST_F(Shell, ChannelWidgetsStayOnlyOnTheirChannel) {
    struct Case {
        const char* channel;
        bool moreGames, contact;
    };
    const Case cases[] = {{"vozz", true, false}, {"pemra", false, true}, {"common", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel);
        // The channel is set before the widgets are created, because they decide in their first
        // frames whether to stay.
        device::Profile::Current().channel = c.channel;
        engine::Ref<engine::SceneObject> more = &engine::SceneObject::Create("more");
        more->AddComponent<engine::Button>();
        more->AddComponent<MoreGameBtn>();
        engine::Ref<engine::SceneObject> contact = &engine::SceneObject::Create("contact");
        contact->AddComponent<PemraEmailAddressText>();
        h.Step(2);
        // The reference turns false once its object is destroyed; two steps give the removal time
        // to happen.
        EXPECT_EQ(static_cast<bool>(more), c.moreGames);
        EXPECT_EQ(static_cast<bool>(contact), c.contact);
        if (more) {
            more->GetComponent<engine::Button>()->Press();
            // Only the first case keeps this button, so the count over the whole loop is one.
            EXPECT_EQ(Java().Count("openMoreGame"), 1u);
        }
    }
}

}  // namespace
