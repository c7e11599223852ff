/*
 * Runs ad placement and the rewarded button in an engine harness and checks them through the calls
 * recorded on the Java side. The fixture fixes the screen at 1080 by 1920 and builds a canvas of
 * its own, so expected pixels can be worked out by hand. Widgets are set up, frames are stepped,
 * and then the call log and the components' own fields are read. The log belongs to the current
 * device, so counts are totals for a test unless it clears them.
 */
#include <gtest/gtest.h>

#include "device/Device.h"
#include "device/Profile.h"
#include "device/android/PublisherActivity.h"
#include "engine/core/Screen.h"
#include "engine/core/SceneObject.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "monetization/channel/ButtonAdsAvailable.h"
#include "monetization/channel/OriginAdsRect.h"
#include "monetization/publisher/ADManager.h"

namespace {

device::CallLog& Java() { return device::Device::Activity().Log(); }

struct Widgets : ::testing::Test {
    engine::testing::Harness h;
    engine::RectTransform* canvasRect = nullptr;
    void SetUp() override {
        engine::Screen::Set(1080, 1920, 0);
        canvasRect = &engine::RectTransform::Create("Canvas");
        canvasRect->GetSceneObject().AddComponent<engine::Canvas>();
    }
    // Without a parent the element goes under the canvas, which the native-ad test needs: a
    // rectangle outside a canvas opens nothing.
    engine::RectTransform& Element(const char* name, engine::Vector2 size, engine::RectTransform* parent = nullptr) {
        auto& rect = engine::RectTransform::Create(name, &(parent ? parent : canvasRect)->GetSceneObject());
        rect.sizeDelta = size;
        return rect;
    }
};

TEST_F(Widgets, WindowUnitsAreScaledToScreenPixels) {
    // The window is 720 by 1280 and the screen 1080 by 1920, a factor of 1.5 on both axes: 100
    // becomes 150 and 20 becomes 30.
    Kx::ADManager::Instance()->OpenAd("load_msg", 100.f, 50.f, 10.f, 20.f, 720.f, 1280.f);
    EXPECT_EQ(Java().Last("openYsAd")->Text(), R"(openYsAd("load_msg", 150, 75, 15, 30))");
    EXPECT_TRUE(h.ConsoleHas("winSizeW:720 winSizeH:1280"));
}

TEST_F(Widgets, ANativeAdOpensOverItsElementFromTheTopLeft) {
    auto& element = Element("ad", {200.f, 100.f});
    element.anchoredPosition = {-100.f, 300.f};
    Kx::ADManager::Instance()->OpenNativeAd(element, "load_msg");
    // Left edge: 540 - 100 - 200/2 = 340. Top edge, counted downwards: 960 - 300 - 100/2 = 610.
    EXPECT_EQ(Java().Last("openYsAd")->Text(), R"(openYsAd("load_msg", 200, 100, 340, 610))");
    EXPECT_EQ(engine::SceneObject::Find("temp"), nullptr);

    auto& outside = engine::RectTransform::Create("loose");
    Java().Clear();
    Kx::ADManager::Instance()->OpenNativeAd(outside, "load_msg");
    EXPECT_EQ(Java().Count("openYsAd"), 0u);
}

TEST_F(Widgets, TheInnerRectangleFollowsTheShorterSideAndTheAdFollowsThePanel) {
    auto& host = Element("host", {400.f, 300.f});
    // The host stays inactive until realTrans is assigned, so the component first becomes active
    // with its target in place.
    host.GetSceneObject().SetActive(false);
    auto& inner = Element("inner", {10.f, 10.f}, &host);
    auto& ads = host.GetSceneObject().AddComponent<OriginAdsRect>();
    ads.realTrans = &inner;
    host.GetSceneObject().SetActive(true);
    h.Step();
    // Of the host's 400 by 300, the 300 becomes the inner width; ShowAds then passes that same 300
    // on as the ad's width.
    EXPECT_FLOAT_EQ(inner.GetRect().width, 300.f);
    EXPECT_FLOAT_EQ(inner.GetRect().height, 168.f);
    EXPECT_FLOAT_EQ(inner.anchoredPosition.y, -37.5f);
    ads.ShowAds();
    EXPECT_EQ(Java().Last("openYsAd")->args[1].As<int32_t>(), 300);
    host.GetSceneObject().SetActive(false);
    EXPECT_EQ(Java().Last("closeAd")->Text(), R"(closeAd("load_msg"))");
}

TEST_F(Widgets, ARewardedButtonAppearsOnceItsAdIsReady) {
    auto& placement = device::Profile::Current().EditPlacement("box_mfzs");
    placement.ready = false;
    auto& object = engine::SceneObject::Create("button");
    object.SetActive(false);
    auto& button = object.AddComponent<engine::Button>();
    auto& watch = object.AddComponent<ButtonAdsAvailable>();
    watch.place = "box_mfzs";
    object.SetActive(true);
    // The test never adds a CanvasGroup, so the watching component has to supply it.
    auto* group = object.GetComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->alpha, 0.f);
    EXPECT_FALSE(button.interactable);

    h.Step();
    EXPECT_EQ(Java().Count("isAdReady"), 1u);  // the first poll is on the first frame
    placement.ready = true;
    h.Advance(2.1);
    EXPECT_TRUE(button.interactable);
    EXPECT_EQ(group->alpha, 1.f);
    EXPECT_TRUE(group->blocksRaycasts);
    EXPECT_FALSE(watch.enableCheck);
    EXPECT_EQ(Java().Last("TJCustomEvent")->Text(), R"(TJCustomEvent("onVideoShow", "tolqa_AD_box_mfzs"))");
    h.Advance(5);
    EXPECT_EQ(Java().Count("TJCustomEvent"), 1u);

    // A successful poll switched enableCheck off, so losing readiness goes unnoticed until the
    // flag is set again; the next poll then hides the button.
    placement.ready = false;
    watch.enableCheck = true;
    h.Advance(2.1);
    EXPECT_FALSE(button.interactable);
    EXPECT_EQ(group->alpha, 0.f);
}

}  // namespace
