/*
 * Checks how ad requests become overlays in the scene. Each test installs AdOverlayPresenter on a
 * fresh harness, asks ChannelAdsManager for an ad and inspects the objects that appear. Install
 * comes before the request, since the presenter is what shows it. Full-screen ads are found under
 * the name "AdOverlay", while a banner's name is derived from its placement.
 */
#include <gtest/gtest.h>

#include "device/Profile.h"
#include "engine/core/Screen.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Find.h"
#include "engine/ui/Canvas.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/testing/Harness.h"
#include "monetization/channel/ChannelAdsManager.h"
#include "monetization/shell/AdOverlayPresenter.h"

namespace {

// Returns null when no overlay is up, so the same helper checks both appearance and removal.
AdOverlayView* Shown() {
    auto* object = engine::SceneObject::Find("AdOverlay");
    return object ? object->GetComponent<AdOverlayView>() : nullptr;
}

TEST(AdOverlayPresenter, ARewardedAdPaysOnlyWhenClosedAfterItsCountdown) {
    for (bool waited : {false, true}) {
        SCOPED_TRACE(waited);
        engine::testing::Harness h;
        AdOverlayPresenter::Install();
        std::vector<bool> results;
        ChannelAdsManager::showRewarded("box_mfzs", [&](bool ok) { results.push_back(ok); });
        AdOverlayView* view = Shown();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->label->text.rfind("Rewarded video\n", 0), 0u) << view->label->text;
        EXPECT_EQ(view->label->text.find("box_mfzs"), std::string::npos);
        // The interstitial label below counts from 5 s; 5.1 s takes the rewarded ad just past such
        // a countdown.
        if (waited) h.Advance(5.1);
        view->Close();
        // A second Close before the next frame must not report again: results has to hold exactly
        // one entry, false for the early close and true for the late one.
        view->Close();
        h.Step(2);
        EXPECT_EQ(results, std::vector<bool>{waited});
        EXPECT_EQ(Shown(), nullptr);
    }
}

TEST(AdOverlayPresenter, AnInterstitialNamesItsKindNotItsPlacement) {
    engine::testing::Harness h;
    AdOverlayPresenter::Install();
    ASSERT_TRUE(ChannelAdsManager::showInterstitial(ChannelAdsManager::level_win));
    AdOverlayView* view = Shown();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->label->text, "Interstitial\n5 s");
}

// The banner is a strip along the bottom as high as its 720 x 120 shape over the screen's
// width, under full-screen ads; the game's hide request takes it away, and opening it again
// (even in the same frame) shows one strip.
TEST(AdOverlayPresenter, TheBannerIsAStripThatTheGamesHideRequestRemoves) {
    engine::testing::Harness h;
    engine::Screen::Set(540, 960, 0);
    // Only the ratio of these sizes matters to the strip, which is scaled to the screen's width.
    device::Profile::Current().EditPlacement("banner").params = {{"width", "720"}, {"height", "120"}};
    AdOverlayPresenter::Install();
    const std::string name = AdOverlayPresenter::BannerObjectName("banner");
    // Counts canvases by name, because Find returns a single object and would hide a duplicate
    // strip.
    auto strips = [&] {
        int n = 0;
        for (auto* c : engine::FindObjectsOfType<engine::Canvas>()) n += c->GetSceneObject().Name() == name ? 1 : 0;
        return n;
    };
    ChannelAdsManager::showBanner();
    ChannelAdsManager::showBanner();
    h.Step(1);
    ASSERT_EQ(strips(), 1);
    auto* strip = engine::SceneObject::Find(name)->GetTransform().Find("Strip");
    ASSERT_NE(strip, nullptr);
    engine::Rect r = static_cast<engine::RectTransform*>(strip)->GetRect();
    EXPECT_FLOAT_EQ(r.y, 0.f);
    EXPECT_FLOAT_EQ(r.width, 540.f);
    // 540 wide at 720 x 120 gives 540 * 120 / 720 = 90.
    EXPECT_FLOAT_EQ(r.height, 90.f);

    ChannelAdsManager::hideBanner();
    h.Step(1);
    EXPECT_EQ(engine::SceneObject::Find(name), nullptr);

    // No frame passes between these calls, so the hidden strip may still be waiting for removal
    // when the next one is requested.
    ChannelAdsManager::showBanner();
    ChannelAdsManager::hideBanner();
    ChannelAdsManager::showBanner();
    h.Step(1);
    EXPECT_EQ(strips(), 1);
}

}  // namespace
