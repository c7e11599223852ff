#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/testing/Harness.h"
#include "monetization/channel/ChannelAdsManager.h"
#include "monetization/shell/AdOverlayPresenter.h"

namespace {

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
        EXPECT_NE(view->label->text.find("box_mfzs"), std::string::npos);
        if (waited) h.Advance(5.1);
        view->Close();
        view->Close();
        h.Step(2);
        EXPECT_EQ(results, std::vector<bool>{waited});
        EXPECT_EQ(Shown(), nullptr);
    }
}

}  // namespace
