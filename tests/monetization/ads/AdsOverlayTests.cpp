// With a person at the window, the service's full-screen ads go through the same overlay as
// the channel's.
#include <gtest/gtest.h>

#include "AdsTestSupport.h"
#include "device/Profile.h"
#include "engine/core/SceneObject.h"
#include "monetization/shell/AdOverlayPresenter.h"

namespace AdsTesting {
namespace {

AdOverlayView* Overlay() {
    auto* object = engine::SceneObject::Find("AdOverlay");
    return object ? object->GetComponent<AdOverlayView>() : nullptr;
}

TEST(AdsOverlay, ARewardedAdOnTheOverlayPaysOnlyWhenWatchedToItsEnd) {
    for (bool watched : {false, true}) {
        SCOPED_TRACE(watched);
        AdsFixture f;
        AdOverlayPresenter::Install();
        auto& ads = f.Start();
        f.H().Advance(1);
        int paid = 0;
        auto result = ads.DisplayRewarded("shop_ball", [&] { ++paid; }, false);
        f.H().Step(2);
        AdOverlayView* view = Overlay();
        ASSERT_NE(view, nullptr);
        if (watched) f.H().Advance(5.1);
        view->Close();
        f.H().Step(2);
        EXPECT_EQ(Overlay(), nullptr);
        EXPECT_EQ(paid, watched ? 1 : 0);
        ASSERT_FALSE(result.IsPending());
        EXPECT_TRUE(result.Value());
        // A rewarded ad closed early is a clean close without reward: reported as skipped.
        f.H().Advance(6);
        EXPECT_EQ(Received().Count("skipped rewarded"), watched ? 0 : 1);
    }
}

}  // namespace
}  // namespace AdsTesting
