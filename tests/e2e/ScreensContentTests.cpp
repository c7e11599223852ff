/*
 * Drives the screens through taps and shots and judges them by what shows: alpha for the hint,
 * sprite names for the switches, active flags for the notes and local scale for the promotion
 * icon. Calls into the platform are checked in the session's Java call log. The cross-promotion
 * tests share a fixture that serves pictures from a local server, so they must let real time pass
 * as well as game time. Profile and application settings are made before Start(), which acts on
 * them.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "device/CallLog.h"
#include "device/Profile.h"
#include "engine/core/Application.h"
#include "engine/core/Find.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/camera/EffectsManager.h"
#include "game/palettes/ColorPalette.h"
#include "game/palettes/ColorPaletteManager.h"
#include "monetization/crosspromo/PushItem.h"
#include "monetization/shell/AudioMrg.h"
#include "tests/e2e/support/GameSession.h"
#include "tests/e2e/support/ScenePaths.h"
#include "tests/engine/web/LoopbackServer.h"

// What a player sees and can press on the screens: the hint after a miss, the settings
// switches and notes, the no-ads notice, the cross-promotion and the channels' own
// widgets, and the confetti of a win.
namespace {

using e2e::GameSession;

using e2e::Active;
using e2e::Object;
using e2e::SeenAlpha;

const char* kHint = "MainCanvas/InGamePanel/MissHint";
const char* kReset = "MainCanvas/InGamePanel/ResetButton/Content";

// A shot far too weak to reach the hole leaves the ball lying on the course, where drags
// do nothing: the hint tells the player what to do, and a reset takes it away.
TEST(ScreensMissHint, ShowsOnceTheBallLiesShortAndLeavesWithTheReset) {
    GameSession game;
    ASSERT_TRUE(game.Start());
    // A drag before the ball can be aimed does nothing, so every shot in these tests waits for
    // this first.
    ASSERT_TRUE(game.WaitUntilAimable());
    EXPECT_EQ(SeenAlpha(kHint), 0.f);
    game.Shoot({0.f, -40.f});
    game.H().Advance(0.3);
    EXPECT_EQ(SeenAlpha(kHint), 0.f) << "not while the ball still rolls";
    // Waits for an alpha of exactly 1, the end of the fade in. The limit of 8 seconds covers the
    // roll to a stop as well.
    ASSERT_TRUE(game.StepUntil([] { return SeenAlpha(kHint) == 1.f; }, 8.0)) << "the hint after the miss";
    EXPECT_EQ(game.Count("OnBallEnteredHole"), 0);

    game.H().Advance(0.6);
    ASSERT_TRUE(game.Tap(kReset));
    game.H().Advance(0.5);
    EXPECT_EQ(SeenAlpha(kHint), 0.f) << "gone with the reset";
    // The reset must also give the player a ball that can be shot again, not just hide the hint.
    ASSERT_TRUE(game.WaitUntilAimable());
}

TEST(ScreensMissHint, StaysAwayFromAWinningShot) {
    GameSession game;
    ASSERT_TRUE(game.Start());
    auto shot = game.WinningShot();
    ASSERT_TRUE(shot);
    ASSERT_TRUE(game.WaitUntilAimable());
    game.Play(*shot);
    game.H().Advance(3.0);
    // Proves that the shot ended the level. Without it the hint could be absent merely because the
    // ball was still rolling.
    EXPECT_EQ(game.FlowState(), 3);
    EXPECT_EQ(SeenAlpha(kHint), 0.f);
}

const char* kSettings = "Channel/ChannelCanvas/SettingView/Window";

// The object at the path must exist, as it is used unchecked. An absent image or sprite gives an
// empty name, which matches neither switch picture and so fails the comparison.
std::string SpriteName(const std::string& path) {
    const auto* image = Object(path)->GetComponent<engine::Image>();
    return image && image->sprite ? image->sprite->Name() : "";
}

// The switches show the stored state when the panel opens and follow every tap; Privacy
// opens the channel's policy and says what the game keeps.
TEST(ScreensSettings, SwitchesShowTheirStateAndPrivacyAnswers) {
    GameSession game;
    ASSERT_TRUE(game.Start());
    game.H().Advance(0.5);
    ASSERT_TRUE(game.Tap("MainCanvas/HomeButtons/SettingsButton"));
    game.H().Step();
    const std::string music = std::string(kSettings) + "/MusicButton";
    const std::string vibrate = std::string(kSettings) + "/VibrateButton";
    // The expected picture is worked out from the current flag instead of a fixed "on", so the
    // test does not depend on the default setting.
    EXPECT_EQ(SpriteName(music), AudioMrg::isSoundActive ? "SwitchOn" : "SwitchOff");
    EXPECT_EQ(SpriteName(vibrate), AudioMrg::isVibrateActive ? "SwitchOn" : "SwitchOff");
    // Kept from before the tap, because comparing picture and flag alone would also pass if the
    // tap changed neither.
    const bool soundBefore = AudioMrg::isSoundActive;
    ASSERT_TRUE(game.Tap(music));
    EXPECT_NE(AudioMrg::isSoundActive, soundBefore);
    EXPECT_EQ(SpriteName(music), AudioMrg::isSoundActive ? "SwitchOn" : "SwitchOff");
    ASSERT_TRUE(game.Tap(vibrate));
    // Two taps bring the flag back to where it began, so the picture has to follow in both
    // directions to match.
    ASSERT_TRUE(game.Tap(vibrate));
    EXPECT_EQ(SpriteName(vibrate), AudioMrg::isVibrateActive ? "SwitchOn" : "SwitchOff");

    EXPECT_FALSE(Active(std::string(kSettings) + "/PrivacyNote"));
    ASSERT_TRUE(game.Tap(std::string(kSettings) + "/PrivacyButton"));
    // Exactly one call: the tap must open the policy once, besides showing the note inside the
    // panel.
    EXPECT_EQ(GameSession::Java().Of("openPrivacyPolicy").size(), 1u);
    EXPECT_TRUE(Active(std::string(kSettings) + "/PrivacyNote"));
    ASSERT_TRUE(game.Tap(std::string(kSettings) + "/CloseButton"));
    EXPECT_FALSE(Active(std::string(kSettings) + "/PrivacyNote")) << "the note closes with the panel";
}

TEST(ScreensNoAds, BuySaysThatNoPurchaseCanBeMadeHere) {
    GameSession game;
    ASSERT_TRUE(game.Start());
    game.H().Advance(0.5);
    ASSERT_TRUE(game.Tap("MainCanvas/HomeButtons/NoAdsButton"));
    game.H().Advance(0.3);
    // Checked before the tap too, so that the notice seen afterwards is known to come from the Buy
    // button.
    EXPECT_FALSE(Active("MainCanvas/NoAdsPage/PurchaseUnavailable"));
    ASSERT_TRUE(game.Tap("MainCanvas/NoAdsPage/BuyButton"));
    EXPECT_TRUE(Active("MainCanvas/NoAdsPage/PurchaseUnavailable"));
    ASSERT_TRUE(game.Tap("MainCanvas/NoAdsPage/CloseButton"));
    game.H().Advance(0.3);
    ASSERT_TRUE(game.Tap("MainCanvas/HomeButtons/NoAdsButton"));
    game.H().Advance(0.3);
    EXPECT_FALSE(Active("MainCanvas/NoAdsPage/PurchaseUnavailable")) << "a fresh page on the next visit";
}

// The channel decides which of its widgets stay: the more-games button on "vozz" only, the
// contact text on "pemra" only.
TEST(ScreensChannelWidgets, EachChannelKeepsItsOwn) {
    struct Case {
        const char* channel;
        bool moreGames;
        bool contact;
    };
    // The "other" row is the control: a channel that is neither of the two keeps neither widget.
    for (const Case& c : {Case{"vozz", true, false}, Case{"pemra", false, true}, Case{"other", false, false}}) {
        GameSession game;
        device::Profile::Current().channel = c.channel;
        engine::Application::SetIsEditor(false);
        ASSERT_TRUE(game.Start());
        game.H().Step(2);
        EXPECT_EQ(Active("MainCanvas/HomeButtons/MoreGamesButton"), c.moreGames) << c.channel;
        EXPECT_EQ(Active("Channel/ChannelCanvas/SettingView/Window/ContactText"), c.contact) << c.channel;
        // Only "vozz" goes on from here, since the other channels have no button to tap.
        if (!c.moreGames) continue;
        game.H().Advance(0.5);
        ASSERT_TRUE(game.Tap("MainCanvas/HomeButtons/MoreGamesButton"));
        EXPECT_EQ(GameSession::Java().Of("openMoreGame").size(), 1u);
    }
}

// The home screen asks the publisher for its cross-promotion list, shows the first picture,
// reports the showing, steps aside with the other home buttons and reports a click.
struct CrossPromotion : ::testing::Test {
    // The process id in the name keeps test processes running side by side out of each other's
    // files. The directory is cleared before use as well as after, in case an earlier run with the
    // same id left something behind.
    std::filesystem::path dir;
    engine::testing::LoopbackServer pictures;
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("promo-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        const auto bytes = engine::Texture2D::White()->EncodeToPNG();
        const std::string png(bytes.begin(), bytes.end());
        // Answers names such as /icons/a.png with a real PNG. /missing/a.png matches no route, so
        // the server replies with an error, which is how a picture that never arrives is played.
        // The handler holds its own copy of the bytes, as it runs after SetUp() has returned.
        pictures.server.Get(R"(/icons/\w+\.png)", [png](const httplib::Request&, httplib::Response& res) {
            res.set_content(png, "image/png");
        });
        pictures.Start();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Builds the publisher's answer with one item per icon address. The addresses go in unescaped,
    // so they must not contain quotes or ampersands. The two extraparam values are what the
    // showing and the click are reported with.
    std::string Config(const std::vector<std::string>& icons) {
        std::string xml = "<root><adlist>";
        for (const auto& icon : icons)
            xml += R"(<item icon=")" + icon + R"(" image="" linkUrl="https://promo.test/app" open="url" param=""/>)";
        return xml + "</adlist><extraparam><adShow>show-url</adShow><adClick>click-url</adClick></extraparam>"
                     "<videolist></videolist></root>";
    }
};

TEST_F(CrossPromotion, TheHomeScreenShowsReportsAndOpensThePromotedApp) {
    GameSession game;
    const std::string first = pictures.Url("/icons/a.png");
    device::Profile::Current().crossPromotionXml = Config({first, pictures.Url("/icons/b.png")});
    // Points the game's stored files into the test's directory, so a run starts without old ones
    // and TearDown() removes the new ones.
    engine::Application::SetPersistentDataPath((dir / "data").string());
    ASSERT_TRUE(game.Start());
    auto* item = engine::FindObjectOfType<PushItem>();
    ASSERT_NE(item, nullptr) << "a cross-promotion item on the home screen";
    // The picture comes over a real connection, which game time does not speed up. Each round
    // therefore sleeps 2 ms, giving the download at least a second (500 times 2 ms) before the
    // test gives up.
    for (int i = 0; i < 500 && !item->isLoaded; ++i) {
        game.H().Step();
        usleep(2000);
    }
    ASSERT_TRUE(item->isLoaded);
    EXPECT_FALSE(GameSession::Java().Of("nativeGetConfigString").empty()) << "the list was asked for";
    const std::string icon = "MainCanvas/HomeButtons/CrossPromotion/Icon";
    // The icon is hidden by scaling it to zero, so the scale tells whether it shows, not the
    // active flag.
    EXPECT_GT(Object(icon)->GetTransform().LocalScale().x, 0.f) << "shown";
    EXPECT_NE(Object(icon)->GetComponent<engine::Image>()->sprite.Get(), nullptr);
    ASSERT_FALSE(GameSession::Java().Of("exposure").empty());
    EXPECT_EQ(GameSession::Java().Last("exposure")->Text(), "exposure(\"show-url\", \"" + first + "\")");

    // Showing and click are both logged as "exposure", so the click can only be told by the count
    // rising above this one.
    const size_t before = GameSession::Java().Of("exposure").size();
    game.H().Advance(0.5);
    ASSERT_TRUE(game.Tap(icon));
    EXPECT_GT(GameSession::Java().Of("exposure").size(), before) << "the click is reported";
    EXPECT_EQ(GameSession::Java().Of("openInnerUrl").size(), 1u) << "and the promoted app opened";

    ASSERT_TRUE(game.WaitUntilAimable());
    game.Shoot({0.f, -40.f});
    // At least 0.2 seconds of real time pass along with the steps, so work waiting on either clock
    // can finish before the icon is checked.
    for (int i = 0; i < 100; ++i) {
        game.H().Step();
        usleep(2000);
    }
    EXPECT_EQ(Object(icon)->GetTransform().LocalScale().x, 0.f) << "away with the home buttons during play";
}

// A picture that never arrives leaves no empty frame, also when the home buttons come back
// after a reset.
TEST_F(CrossPromotion, AMissingPictureLeavesNoEmptyFrameAfterAReset) {
    GameSession game;
    device::Profile::Current().crossPromotionXml = Config({pictures.Url("/missing/a.png")});
    engine::Application::SetPersistentDataPath((dir / "data").string());
    ASSERT_TRUE(game.Start());
    // Gives the failing request real time to come back, so the scale is read after the answer and
    // not merely before it.
    for (int i = 0; i < 100; ++i) {
        game.H().Step();
        usleep(2000);
    }
    const std::string icon = "MainCanvas/HomeButtons/CrossPromotion/Icon";
    EXPECT_EQ(Object(icon)->GetTransform().LocalScale().x, 0.f);
    ASSERT_TRUE(game.WaitUntilAimable());
    game.Shoot({0.f, -40.f});
    // The reset button appears only some time after the shot, so it is waited for before it is
    // tapped.
    ASSERT_TRUE(game.StepUntil([] { return Active(kReset); }, 2.0));
    game.H().Advance(0.6);
    ASSERT_TRUE(game.Tap(kReset));
    game.H().Advance(0.5);
    // Shows that the buttons around the icon have returned; otherwise a zero scale would prove
    // nothing, as the icon is also scaled away during play.
    EXPECT_GT(SeenAlpha("MainCanvas/HomeButtons/GameModesButton"), 0.99f) << "the home buttons are back";
    EXPECT_EQ(Object(icon)->GetTransform().LocalScale().x, 0.f) << "but no empty promotion frame";
}

// The confetti of a win comes in the bright colours of the palette in use.
TEST(ScreensConfetti, AWinThrowsThePalettesBrightColours) {
    GameSession game;
    ASSERT_TRUE(game.Start());
    auto* palettes = engine::FindObjectOfType<ColorPaletteManager>();
    ASSERT_NE(palettes, nullptr);
    // A fresh session plays with the first palette, so its colours are the ones expected in the
    // burst.
    const ColorPalette& palette = *palettes->colorPalettes.front();
    const std::vector<engine::Color> bright{palette.holeFlag, palette.ball2Albedo, palette.starAlbedo,
                                            palette.aimArrowInside, palette.obstacles};
    auto shot = game.WinningShot();
    ASSERT_TRUE(shot);
    ASSERT_TRUE(game.WaitUntilAimable());
    game.Play(*shot);
    engine::ParticleSystem* confetti = EffectsManager::Instance()->confettis.Get();
    ASSERT_NE(confetti, nullptr);
    // Stops at the first step that has particles. Without this wait the loop below could run over
    // an empty list and check nothing.
    ASSERT_TRUE(game.StepUntil([&] { return confetti->ParticleCount() > 0; }, 3.0));
    std::vector<engine::Color> seen;
    for (const auto& p : confetti->Particles()) {
        // Start colours are compared exactly, so a blended or tinted shade counts as a wrong one.
        EXPECT_NE(std::find(bright.begin(), bright.end(), p.start), bright.end());
        if (std::find(seen.begin(), seen.end(), p.start) == seen.end()) seen.push_back(p.start);
    }
    // Each colour is kept once, so more than 2 means at least three different ones out of the five
    // allowed.
    EXPECT_GT(seen.size(), 2u) << "several colours in one burst";
}

}  // namespace
