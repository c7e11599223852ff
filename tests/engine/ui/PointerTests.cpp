/*
 * Checks what a pointer hits and what a press then does, from raycasts through canvases and groups
 * to button clicks, tints and calls bound by method name. Panel supplies a button under two nested
 * groups; the hit, click and tint tests change those groups and look at the outcome. Other tests
 * cover the order of several canvases, a canvas in world space, and a scene whose button is
 * pressed by a scripted finger. Receiver is the target for calls looked up by name.
 */
#include <functional>

#include "UiFixture.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/testing/Fingers.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"

using namespace engine;
using uitest::UiFixture;

namespace uitest {
struct Receiver : Behaviour {
    std::vector<std::string> unlocked;
    int count = 0;
    void Unlock(std::string id) { unlocked.push_back(std::move(id)); }
    void Count() { ++count; }
};
// Initialising this constant performs the registration during static initialisation, before the
// test bodies run. Bound calls find Unlock and Count through the strings given here, so the
// strings must match those used in the call data.
const auto reg = reflect::Register<Receiver, Behaviour>("uitest.Receiver")
                     .Method("Unlock", &Receiver::Unlock)
                     .Method("Count", &Receiver::Count);
}  // namespace uitest

namespace {

// Canvas > Back (full screen) and Outer group > Inner group > Button (200x200, centre).
struct Panel : UiFixture {
    CanvasGroup *outer, *inner;
    Image* button;
    // Back is created before Outer and so lies behind it. The group objects carry no graphic and
    // can never be the front hit themselves: when the button is not hit, the ray falls through to
    // Back.
    Panel() {
        ImageOn(Full("Back", Root()));
        auto& o = Full("Outer", Root());
        outer = &o.GetSceneObject().AddComponent<CanvasGroup>();
        auto& i = Full("Inner", o.GetSceneObject());
        inner = &i.GetSceneObject().AddComponent<CanvasGroup>();
        button = &ImageOn(MakeRect("Button", i.GetSceneObject(), {200, 200}));
        button->GetSceneObject().AddComponent<Button>().targetGraphic = *button;
    }
};

struct HitCase {
    const char* name;
    std::function<void(Panel&)> setup;
    Vector2 point;
    const char* front;
    bool interactable;
    float alpha;
};

// The button covers x 400 to 600 and y 900 to 1100, so (100, 100) meets only Back. The three group
// settings act separately: blocking off leaves the button interactable, and alpha 0 still catches
// the ray. Alphas multiply down the tree, 0.5 * 0.5 = 0.25, unless the inner group ignores its
// parents; then the outer 0.5 drops out and the result is 1.
const HitCase kHitCases[] = {
    {"plain", [](Panel&) {}, {500, 1000}, "Button", true, 1},
    {"outside the button", [](Panel&) {}, {100, 100}, "Back", true, 1},
    {"outer blocks off", [](Panel& p) { p.outer->blocksRaycasts = false; }, {500, 1000}, "Back", true, 1},
    {"inner blocks off", [](Panel& p) { p.inner->blocksRaycasts = false; }, {500, 1000}, "Back", true, 1},
    {"inner ignores outer", [](Panel& p) { p.outer->blocksRaycasts = false; p.outer->interactable = false;
                                            p.outer->alpha = 0.5f; p.inner->ignoreParentGroups = true; },
     {500, 1000}, "Button", true, 1},
    {"outer not interactable", [](Panel& p) { p.outer->interactable = false; }, {500, 1000}, "Button", false, 1},
    {"halves multiply", [](Panel& p) { p.outer->alpha = 0.5f; p.inner->alpha = 0.5f; }, {500, 1000}, "Button", true, 0.25f},
    {"alpha 0 still catches", [](Panel& p) { p.inner->alpha = 0; }, {500, 1000}, "Button", true, 0},
    {"disabled group ignored", [](Panel& p) { p.inner->blocksRaycasts = false; p.inner->SetEnabled(false); }, {500, 1000}, "Button", true, 1},
    {"raycast target off", [](Panel& p) { p.button->raycastTarget = false; }, {500, 1000}, "Back", true, 1},
    {"inactive button", [](Panel& p) { p.button->GetSceneObject().SetActive(false); }, {500, 1000}, "Back", true, 1},
};

struct HitTest : Panel, ::testing::WithParamInterface<HitCase> {};

TEST_P(HitTest, GroupsAndTargetsDecideWhatIsHit) {
    const HitCase& c = GetParam();
    c.setup(*this);
    EXPECT_EQ(FrontHit(c.point), c.front) << c.name;
    EXPECT_EQ(button->GetComponent<Button>()->IsInteractable(), c.interactable) << c.name;
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(button->GetSceneObject()), c.alpha) << c.name;
    // Holds in every row because Back fills the screen and sits outside both groups.
    EXPECT_TRUE(EventSystem::IsPointerOverUI(c.point));
}

INSTANTIATE_TEST_SUITE_P(Cases, HitTest, ::testing::ValuesIn(kHitCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(UiFixture, OverlaysAreHitTopmostFirstAndSiblingsLastDrawnFirst) {
    Canvas& top = AddCanvas("Top", 5);
    ImageOn(Full("Low", Root()));
    ImageOn(Full("LowFront", Root()));
    ImageOn(Full("High", top.GetSceneObject()));
    // Raycasts afresh on each call, so the second comparison sees the new sorting order.
    auto names = [] {
        std::vector<std::string> out;
        for (auto& r : EventSystem::RaycastAll({10, 10})) out.push_back(r.gameObject->Name());
        return out;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"High", "LowFront", "Low"}));
    // Lifts the root canvas above the 5 of Top. The canvases swap places, while the siblings
    // inside the root keep their order.
    canvas->sortingOrder = 10;
    EXPECT_EQ(names(), (std::vector<std::string>{"LowFront", "Low", "High"}));
    // Left of the screen edge, where even full-screen images are not hit.
    EXPECT_FALSE(EventSystem::IsPointerOverUI(Vector2{-5, 10}));
}

TEST_F(UiFixture, WorldCanvasIsHitThroughTheCameraRayBehindOverlays) {
    auto& camObj = SceneObject::Create("Camera");
    camObj.SetTag("MainCamera");
    camObj.AddComponent<Camera>();
    // The ray through the screen centre meets the 2 by 2 canvas at the origin, 10 units ahead. The
    // ray through (20, 20) passes beside it.
    camObj.GetTransform().SetPosition({0, 0, -10});
    auto& world = RectTransform::Create("World");
    world.GetSceneObject().AddComponent<Canvas>().renderMode = RenderMode::WorldSpace;
    world.sizeDelta = {2, 2};
    ImageOn(Full("Sign", world.GetSceneObject()));
    EXPECT_EQ(FrontHit({500, 1000}), "Sign");
    EXPECT_EQ(FrontHit({20, 20}), "");
    // Added only after the single-hit checks, because this overlay covers the screen centre and
    // would be the front hit there.
    ImageOn(MakeRect("Hud", Root(), {10, 10}));
    auto hits = EventSystem::RaycastAll({500, 1000});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject->Name(), "Hud");
    // Distances run from the ray origin, which sits on the near plane.
    EXPECT_NEAR(hits[1].distance, 10 - camObj.GetComponent<Camera>()->nearClipPlane, 1e-3);
}

struct ClickCase {
    const char* name;
    Vector2 up;
    bool interactable, groupInteractable;
    int clicks;
};

// The press is at (500, 1000) in each row and only the release point varies. A slide to (560,
// 1020) stays inside the button and still clicks; either interactable flag being off is enough to
// stop the click.
const ClickCase kClickCases[] = {
    {"tap", {500, 1000}, true, true, 1},
    {"release on the button after a small slide", {560, 1020}, true, true, 1},
    {"release elsewhere", {100, 100}, true, true, 0},
    {"button not interactable", {500, 1000}, false, true, 0},
    {"group not interactable", {500, 1000}, true, false, 0},
};

struct ClickTest : Panel, ::testing::WithParamInterface<ClickCase> {};

TEST_P(ClickTest, ClicksCallCodeListeners) {
    const ClickCase& c = GetParam();
    Button& b = *button->GetComponent<Button>();
    b.interactable = c.interactable;
    outer->interactable = c.groupInteractable;
    int clicks = 0;
    b.onClick.AddListener([&] { ++clicks; });
    Tap({500, 1000}, c.up);
    EXPECT_EQ(clicks, c.clicks) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ClickTest, ::testing::ValuesIn(kClickCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(Panel, PressTintsAndReleaseRestores) {
    Button& b = *button->GetComponent<Button>();
    events->PointerDown(0, {500, 1000});
    // Read straight after the event with no frame stepped, so the press has to set the tint at
    // once.
    EXPECT_EQ(button->tint, b.colors.pressedColor);
    events->PointerUp(0, {500, 1000});
    EXPECT_EQ(button->tint, b.colors.normalColor);
}

// The button keeps the groups above it between frames; every change to them or to where
// the button sits must show in the next frame's tint. Steps run in order on one panel.
TEST_F(Panel, TintFollowsEveryChangeOfTheGroupsAbove) {
    Button& b = *button->GetComponent<Button>();
    // Filled in by the step that adds the group and used by the next one to destroy it, so those
    // two steps must stay together.
    CanvasGroup* own = nullptr;
    auto& elsewhere = Full("Elsewhere", Root()).GetSceneObject();
    elsewhere.AddComponent<CanvasGroup>().interactable = false;
    struct Step {
        const char* what;
        std::function<void()> act;
        bool interactable;
    };
    // Each step builds on the state left by the ones before. Switching outer off gives true
    // although its interactable flag is still false, which is why switching it on again gives
    // false. In the last step the button leaves elsewhere before that object is destroyed;
    // otherwise it would be destroyed along with its parent.
    const Step steps[] = {
        {"as made", [] {}, true},
        {"outer gated", [&] { outer->interactable = false; }, false},
        {"outer switched off", [&] { outer->SetEnabled(false); }, true},
        {"outer back on", [&] { outer->SetEnabled(true); }, false},
        {"inner ignores the groups above", [&] { inner->ignoreParentGroups = true; }, true},
        {"inner gated itself", [&] { inner->interactable = false; }, false},
        {"inner opened, outer heeded again", [&] { inner->interactable = true; inner->ignoreParentGroups = false; outer->interactable = true; }, true},
        {"a gated group added on the button", [&] { own = &b.GetSceneObject().AddComponent<CanvasGroup>(); own->interactable = false; }, false},
        {"that group destroyed", [&] { DestroyImmediate(*own); }, true},
        {"button moved under a gated group", [&] { b.GetSceneObject().SetParent(&elsewhere); }, false},
        {"moved back, the gated group's object destroyed", [&] { b.GetSceneObject().SetParent(&inner->GetSceneObject()); DestroyImmediate(elsewhere); }, true},
    };
    for (const Step& s : steps) {
        s.act();
        h.Step(1);
        EXPECT_EQ(b.IsInteractable(), s.interactable) << s.what;
        // One frame is all the tint gets, so it must already have reached its final colour.
        EXPECT_EQ(button->tint, s.interactable ? b.colors.normalColor : b.colors.disabledColor) << s.what;
    }
}

TEST(ButtonScene, ScriptedFingerClicksADataBoundMethodWithItsArgument) {
    engine::testing::Harness h;
    Screen::Set(1000, 2000, 0);
    h.SetAssetsRoot(GOLF_TEST_DIR "/engine/ui/fixtures");
    ASSERT_TRUE(h.Load("ClickScene"));
    auto* shop = SceneObject::Find("Shop")->GetComponent<uitest::Receiver>();
    // Counts a listener added in code, to show that it runs once beside the calls the scene itself
    // binds to Shop.
    int lambdaCalls = 0;
    SceneObject::Find("UnlockButton")->GetComponent<Button>()->onClick.AddListener([&] { ++lambdaCalls; });
    engine::testing::Fingers fingers;
    fingers.Down({500, 700}).Hold(2).Up();
    h.Step(6);
    EXPECT_EQ(shop->unlocked, std::vector<std::string>{"skin_7"});
    EXPECT_EQ(shop->count, 1);
    EXPECT_EQ(lambdaCalls, 1);
    // The finger that pressed the button reads as over the UI for the game's own input.
    ASSERT_NE(EventSystem::Current(), nullptr);
    EXPECT_TRUE(EventSystem::Current()->IsPointerOverUI(0));
}

TEST_F(UiFixture, BoundCallToAMissingMethodOrGoneTargetIsReported) {
    auto& r = SceneObject::Create("R").AddComponent<uitest::Receiver>();
    ButtonClickedEvent ev;
    ev.persistentCalls.push_back({Ref<Object>(r), "Nope", nullptr});
    // Comes after the failing call on purpose: an unknown method is reported, yet the calls behind
    // it still run.
    ev.persistentCalls.push_back({Ref<Object>(r), "Unlock", "a"});
    ev.Invoke();
    EXPECT_TRUE(h.ConsoleHas("no data-callable method \"Nope\""));
    EXPECT_EQ(r.unlocked, std::vector<std::string>{"a"});
    // The event keeps its references to the destroyed receiver, and the next Invoke must report
    // that instead of calling into it. From here on r must not be read.
    DestroyImmediate(r);
    ev.Invoke();
    EXPECT_TRUE(h.ConsoleHas("is gone"));
}

}  // namespace
