/*
 * Drives an Animator on a small panel hierarchy and samples AnimationClip tracks directly,
 * checking state names, animated values, received events and console warnings. Test components are
 * registered with reflection at start-up, because clips reach methods and fields by registered
 * name. In the animator tests parameters are set first; stepping or advancing the harness then
 * takes transitions, fires events and writes track values. The clip tests read tracks from inline
 * JSON and call Sample, in some cases with a kept AnimationBinding while the hierarchy changes
 * between samples.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/IAnimatable.h"
#include "engine/assets/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

// Stands in for a canvas group / image: takes the animated alpha and colour, and records
// the animation events it receives.
struct AnimReceiver : Behaviour, IAnimatable {
    // Starts outside the 0..1 range of a fade, so a value written by a clip can be told from an
    // untouched one.
    float alpha = -1;
    Color color = Color::White();
    std::vector<std::string> events;

    // The result says whether this component has the property; a name other than "alpha" is
    // refused and changes nothing.
    bool SetAnimatedFloat(std::string_view property, float v) override {
        if (property != "alpha") return false;
        alpha = v;
        return true;
    }
    bool SetAnimatedColor(std::string_view property, const Color& c) override {
        if (property != "color") return false;
        color = c;
        return true;
    }
    bool GetAnimatedColor(std::string_view property, Color& out) const override {
        if (property != "color") return false;
        out = color;
        return true;
    }
    // The three handlers log their name, with the argument where there is one, so tests can
    // compare which events arrived, in what order and how often.
    void OnShown() { events.push_back("OnShown"); }
    void CloseShop(const std::string& why) { events.push_back("CloseShop:" + why); }
    void Tick() { events.push_back("Tick"); }
};

// Runs during static initialisation. Clip events look methods up by the names given here, so a
// name changed here must change in the clips too.
const auto reg = reflect::Register<AnimReceiver, Behaviour>("tests.AnimReceiver")
                     .Method("OnShown", &AnimReceiver::OnShown)
                     .Method("CloseShop", &AnimReceiver::CloseShop)
                     .Method("Tick", &AnimReceiver::Tick);

// A panel with a "Content" child holding a "Label", driven by the Panel controller.
struct PanelFixture {
    // Members are initialised in declaration order: the harness, the assets root with one step,
    // the objects, then their components. The constructor body loads the controller last, which
    // needs the root already set. Keep `h` first, so that it also outlives the other members.
    engine::testing::Harness h;
    bool rooted = (h.SetAssetsRoot(GOLF_TEST_DIR "/engine/anim/fixtures"), h.Step(1), true);
    SceneObject& panel = SceneObject::Create("Panel");
    SceneObject& content = SceneObject::Create("Content", &panel);
    SceneObject& label = SceneObject::Create("Label", &content);
    AnimReceiver& receiver = panel.AddComponent<AnimReceiver>();
    AnimReceiver& labelColor = label.AddComponent<AnimReceiver>();
    Animator& animator = panel.AddComponent<Animator>();

    PanelFixture() { animator.SetController(Resources::Load<RuntimeAnimatorController>("Anim/Panel")); }
    std::string State() const { return animator.CurrentStateName(); }
};

}  // namespace

// The CRC-32 of "123456789" is 0xCBF43926, or 3421780262; as a signed 32-bit integer that is
// 3421780262 - 4294967296 = -873187034.
TEST(Animator, StringToHashIsSignedCrc32) {
    const std::pair<const char*, int> cases[] = {
        {"", 0}, {"a", -390611389}, {"Visible", -1257385531}, {"Disappear", -1427642350}, {"123456789", -873187034}};
    for (auto& [name, hash] : cases) EXPECT_EQ(Animator::StringToHash(name), hash) << name;
}

TEST(Animator, TransitionsOnConditions) {
    struct Case {
        const char* what;
        std::function<void(PanelFixture&)> act;
        const char* state;
    };
    // "Level" picks the state by value: 3 passes the Greater condition, 2 does not, and 1 meets
    // Equals. The waits of 0.2 and 0.3 seconds lie on either side of the moment when Closing
    // reaches its exit time.
    const Case cases[] = {
        {"starts in the default state", [](PanelFixture& f) { f.h.Step(1); }, "Hidden"},
        {"If on a bool", [](PanelFixture& f) { f.animator.SetBool("Visible", true), f.h.Step(1); }, "Shown"},
        {"IfNot on a bool",
         [](PanelFixture& f) {
             // The step between the two calls lets the animator enter Shown. Without it the
             // machine would see just the final false, stay in Hidden, and the case would pass
             // without trying IfNot.
             f.animator.SetBool("Visible", true), f.h.Step(1);
             f.animator.SetBool("Visible", false), f.h.Step(1);
         },
         "Hidden"},
        {"trigger from any state", [](PanelFixture& f) { f.animator.SetTrigger("Close"), f.h.Step(1); }, "Closing"},
        {"reset trigger cancels it",
         [](PanelFixture& f) { f.animator.SetTrigger("Close"), f.animator.ResetTrigger("Close"), f.h.Step(1); },
         "Hidden"},
        {"exit time leaves after the clip", [](PanelFixture& f) { f.animator.SetTrigger("Close"), f.h.Advance(0.3); },
         "Hidden"},
        {"before the exit time it stays", [](PanelFixture& f) { f.animator.SetTrigger("Close"), f.h.Advance(0.2); },
         "Closing"},
        {"Greater on an int from any state", [](PanelFixture& f) { f.animator.SetInteger("Level", 3), f.h.Step(1); },
         "Big"},
        {"Greater not met", [](PanelFixture& f) { f.animator.SetInteger("Level", 2), f.h.Step(1); }, "Hidden"},
        {"Equals on an int", [](PanelFixture& f) { f.animator.SetInteger("Level", 1), f.h.Step(1); }, "Exact"},
        {"NotEqual leaves",
         [](PanelFixture& f) {
             f.animator.SetInteger("Level", 1), f.h.Step(1);
             f.animator.SetInteger("Level", 0), f.h.Step(1);
         },
         "Hidden"},
        {"Less on a float", [](PanelFixture& f) { f.animator.SetFloat("Speed", 0.25f), f.h.Step(1); }, "Slow"},
        {"float default keeps it", [](PanelFixture& f) { f.h.Step(3); }, "Hidden"},
        {"by hash", [](PanelFixture& f) { f.animator.SetBool(Animator::StringToHash("Visible"), true), f.h.Step(1); },
         "Shown"},
        {"Play jumps", [](PanelFixture& f) { f.animator.Play("Closing"), f.h.Step(1); }, "Closing"},
        {"Play by hash", [](PanelFixture& f) { f.animator.Play(Animator::StringToHash("Base Layer.Big")), f.h.Step(1); },
         "Big"},
        {"reactivation resets to defaults",
         [](PanelFixture& f) {
             f.animator.SetBool("Visible", true), f.h.Step(1);
             // No frame runs between switching off and on, so the reset has to come from the
             // deactivation or activation itself.
             f.panel.SetActive(false), f.panel.SetActive(true), f.h.Step(1);
             EXPECT_FALSE(f.animator.GetBool("Visible"));
         },
         "Hidden"},
        {"kept across reactivation when asked",
         [](PanelFixture& f) {
             f.animator.keepAnimatorStateOnDisable = true;
             // The flag above is set before the panel goes off, since it decides whether
             // parameters and state survive that.
             f.animator.SetBool("Visible", true), f.h.Step(1);
             f.panel.SetActive(false), f.panel.SetActive(true), f.h.Step(1);
         },
         "Shown"},
    };
    for (auto& c : cases) {
        // A new fixture for each case keeps parameters and the current state from leaking into the
        // next.
        PanelFixture f;
        c.act(f);
        EXPECT_EQ(f.State(), c.state) << c.what;
    }
}

TEST(Animator, TriggersAreConsumedByTheTransitionThatUsesThem) {
    PanelFixture f;
    f.animator.SetTrigger("Close");
    // A pending trigger reads as true through GetBool, which makes its consumption in the next
    // step visible.
    EXPECT_TRUE(f.animator.GetBool("Close"));
    f.h.Step(1);
    EXPECT_FALSE(f.animator.GetBool("Close"));
    // Closing runs out and returns to Hidden within this time. Were the trigger still set, the
    // any-state transition would enter Closing again.
    f.h.Advance(0.3);
    EXPECT_EQ(f.State(), "Hidden") << "a consumed trigger does not fire again";
}

TEST(Animator, AnyStateDoesNotRestartTheStateItHolds) {
    PanelFixture f;
    f.animator.SetInteger("Level", 3);
    // Level stays 3, so the any-state condition holds in each frame; a restart each time would
    // keep normalizedTime near 0.
    f.h.Advance(0.5);
    auto info = f.animator.GetCurrentAnimatorStateInfo();
    EXPECT_TRUE(info.IsName("Big"));
    EXPECT_TRUE(info.loop);
    // The whole part of normalizedTime counts finished loops: 2.5 after 0.5 seconds is two and a
    // half runs of a clip of about 0.2 seconds.
    EXPECT_NEAR(info.normalizedTime, 2.5f, 0.1f);
}

TEST(Animator, TracksDriveTheObjectAndItsChildren) {
    PanelFixture f;
    // This step samples Hidden, which switches Content off and writes alpha 0 over the initial -1,
    // so the changes below must come from Shown.
    f.h.Step(1);
    EXPECT_FALSE(f.content.ActiveSelf());
    EXPECT_EQ(f.receiver.alpha, 0);
    f.animator.SetBool("Visible", true);  // else Shown goes straight back to Hidden
    f.animator.Play("Shown", 0, 0.5f);
    // A zero advance samples the tracks without moving the clip on, so the values are those at
    // exactly half of its 0.5 seconds.
    f.animator.Advance(0);
    EXPECT_TRUE(f.content.ActiveSelf());
    EXPECT_NEAR(f.receiver.alpha, 0.5f, 1e-5f);
    EXPECT_NEAR(f.content.GetTransform().LocalScale().x, 0.75f, 1e-5f);
    EXPECT_EQ(f.content.GetTransform().LocalScale().y, 1) << "channels without keys are left alone";
    EXPECT_NEAR(f.labelColor.color.g, 0.5f, 1e-5f);
    EXPECT_EQ(f.labelColor.color.r, 1);
    auto clips = f.animator.GetCurrentAnimatorClipInfo();
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0].name, "Show");
    EXPECT_FLOAT_EQ(clips[0].length, 0.5f);
    EXPECT_NEAR(f.animator.GetCurrentAnimatorStateInfo().normalizedTime, 0.5f, 1e-6f);
    f.h.Advance(1);
    EXPECT_EQ(f.receiver.alpha, 1) << "a clip that does not loop holds its last value";
}

TEST(Animator, EventsCallMethodsByName) {
    struct Case {
        const char* what;
        std::function<void(PanelFixture&)> act;
        std::vector<std::string> events;
    };
    // Shown's clip lasts 0.5 seconds with its event at the end: 0.4 seconds is too short, and 2
    // seconds still gives one event because the clip does not loop. Big's clip loops about every
    // 0.2 seconds, so 0.45 seconds holds two Ticks.
    const Case cases[] = {
        {"end-of-clip event fires once", [](PanelFixture& f) { f.animator.SetBool("Visible", true), f.h.Advance(2); },
         {"OnShown"}},
        {"not before its time", [](PanelFixture& f) { f.animator.SetBool("Visible", true), f.h.Advance(0.4); }, {}},
        {"with a string argument", [](PanelFixture& f) { f.animator.SetTrigger("Close"), f.h.Advance(0.5); },
         {"CloseShop:bye"}},
        {"every loop of a looping clip", [](PanelFixture& f) { f.animator.SetInteger("Level", 3), f.h.Advance(0.45); },
         {"Tick", "Tick"}},
        {"events before the start point are skipped",
         [](PanelFixture& f) {
             f.animator.SetBool("Visible", true);
             // A start at 1.5 lies past the clip's end at 1, so the end event is already behind
             // and must not fire late.
             f.animator.Play("Shown", 0, 1.5f), f.h.Advance(0.5);
         },
         {}},
    };
    for (auto& c : cases) {
        PanelFixture f;
        c.act(f);
        EXPECT_EQ(f.receiver.events, c.events) << c.what;
    }
}

namespace {
// Jumps its animator to a state with another clip when the clip's end event arrives.
struct JumpsOnShown : Behaviour {
    // Runs inside the animator's own advance, so the current state and clip change while the old
    // clip's events are being handled.
    void OnShown() { GetComponent<Animator>()->Play("Big"); }
};
const auto regJump =
    reflect::Register<JumpsOnShown, Behaviour>("tests.JumpsOnShown").Method("OnShown", &JumpsOnShown::OnShown);
}  // namespace

TEST(Animator, AStateChangedByAnEventIsWhatTheSameFrameSamples) {
    PanelFixture f;
    // AnimReceiver on the same panel receives the event as well, which is how the log checked
    // below gets its entry.
    f.panel.AddComponent<JumpsOnShown>();
    f.animator.SetBool("Visible", true);
    f.h.Advance(0.6);
    ASSERT_EQ(f.receiver.events, std::vector<std::string>{"OnShown"});
    EXPECT_EQ(f.State(), "Big");
    // The fade-in stopped short of its end: the frame of the jump wrote nothing of it,
    // neither its last value nor (through a stale clip) its first.
    EXPECT_GT(f.receiver.alpha, 0.5f);
    EXPECT_LT(f.receiver.alpha, 1.f);
}

namespace {
// Takes the controller away from its animator when the clip's end event arrives.
struct DropsController : Behaviour {
    // Clears the field during the advance, so the animator has to look at it again once the event
    // returns.
    void OnShown() { GetComponent<Animator>()->controller = nullptr; }
};
const auto regDrop = reflect::Register<DropsController, Behaviour>("tests.DropsController")
                         .Method("OnShown", &DropsController::OnShown);
}  // namespace

TEST(Animator, AnEventThatTakesTheControllerAwayEndsTheAdvanceQuietly) {
    PanelFixture f;
    f.panel.AddComponent<DropsController>();
    f.animator.SetBool("Visible", true);
    f.h.Advance(0.6);
    EXPECT_EQ(f.receiver.events, std::vector<std::string>{"OnShown"});
    EXPECT_EQ(f.State(), "");
    // Nothing is checked after these frames; they merely have to run with no controller present.
    f.h.Step(2);
}

TEST(Animator, EventWithoutReceiverWarns) {
    PanelFixture f;
    // Bare has an animator but no component with a CloseShop method. The fixture is here for its
    // running harness and assets root.
    auto& other = SceneObject::Create("Bare");
    auto& a = other.AddComponent<Animator>();
    a.SetController(Resources::Load<RuntimeAnimatorController>("Anim/Panel"));
    a.SetTrigger("Close");
    f.h.Advance(0.5);
    EXPECT_TRUE(f.h.ConsoleHas("'CloseShop' of clip 'Close' on 'Bare' has no receiver", LogLevel::Warning));
}

TEST(Animator, MisuseIsReportedNotApplied) {
    PanelFixture f;
    f.animator.SetBool("Missing", true);
    // Had this set the trigger, the any-state transition would have led to Closing, so the Hidden
    // check below shows that it was refused.
    f.animator.SetBool("Close", true);
    f.h.Step(1);
    EXPECT_TRUE(f.h.ConsoleHas("no parameter with hash", LogLevel::Warning));
    EXPECT_TRUE(f.h.ConsoleHas("parameter 'Close' is a Trigger, not a Bool", LogLevel::Warning));
    EXPECT_EQ(f.State(), "Hidden");
    f.animator.Play("Nowhere");
    EXPECT_TRUE(f.h.ConsoleHas("no state 'Nowhere'", LogLevel::Warning));
}

TEST(Animator, BindsTheControllerNamedInSceneData) {
    engine::testing::Harness h;
    h.SetAssetsRoot(GOLF_TEST_DIR "/engine/anim/fixtures");
    // No code here adds components: the animator, its controller and the AnimReceiver read below
    // come from the loaded scene, so the assets root has to be set first.
    ASSERT_TRUE(h.Load("Panel"));
    auto* panel = SceneObject::Find("Panel");
    ASSERT_NE(panel, nullptr);
    auto* animator = panel->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    ASSERT_NE(animator->GetController(), nullptr);
    EXPECT_EQ(animator->CurrentStateName(), "Hidden");
    animator->SetBool("Visible", true);
    h.Advance(0.25);
    EXPECT_EQ(animator->CurrentStateName(), "Shown");
    EXPECT_GT(panel->GetComponent<AnimReceiver>()->alpha, 0.f);
}

TEST(AnimatorOverrideController, ReplacesClipsOfTheBase) {
    PanelFixture f;
    auto* base = Resources::Load<RuntimeAnimatorController>("Anim/Panel");
    auto* show = Resources::Load<AnimationClip>("Anim/Show");
    auto* fast = Resources::Load<AnimationClip>("Anim/ShowFast");
    ASSERT_TRUE(base && show && fast);

    auto over = std::make_unique<AnimatorOverrideController>(base);
    EXPECT_EQ(over->OverridesCount(), 4);
    // A pair holds a base clip and its replacement. Null means the base clip stays in use, and
    // unreplaced clips are listed too.
    std::vector<AnimatorOverrideController::Pair> pairs;
    over->GetOverrides(pairs);
    ASSERT_EQ(pairs.size(), 4u);
    for (auto& p : pairs) {
        EXPECT_EQ(p.second, nullptr);
        if (p.first == show) p.second = fast;
    }
    over->ApplyOverrides(pairs);
    EXPECT_EQ(over->Get("Show"), fast);
    // Get answers with replacements alone, so Hidden gives null, while AnimationClips lists the
    // clips in effect, with ShowFast in Show's place.
    EXPECT_EQ(over->Get("Hidden"), nullptr);
    std::vector<std::string> names;
    for (auto* c : over->AnimationClips()) names.push_back(c->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"Hidden", "ShowFast", "Close", "Pulse"}));

    // Ownership passes to the animator here, and `over` is null afterwards.
    f.animator.SetController(std::move(over));
    f.animator.SetBool("Visible", true);
    f.h.Step(2);
    // The state keeps its name; just the clip it plays is exchanged, from 0.5 to 0.1 seconds.
    EXPECT_EQ(f.State(), "Shown");
    auto clips = f.animator.GetCurrentAnimatorClipInfo();
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0].name, "ShowFast");
    EXPECT_FLOAT_EQ(clips[0].length, 0.1f);
    EXPECT_EQ(f.receiver.alpha, 1);
}

TEST(AnimatorOverrideController, LoadsFromData) {
    PanelFixture f;
    auto* over = Resources::Load<AnimatorOverrideController>("Anim/PanelFast");
    ASSERT_NE(over, nullptr);
    // Compares pointers, so it relies on Resources::Load giving the same clip object for a
    // repeated name.
    EXPECT_EQ(over->Get("Show"), Resources::Load<AnimationClip>("Anim/ShowFast"));
    f.animator.SetController(over);
    f.animator.SetBool("Visible", true);
    f.h.Step(1);
    EXPECT_EQ(f.animator.GetCurrentAnimatorClipInfo()[0].name, "ShowFast");
}

namespace {

// Components the animator knows only through their reflected fields.
struct FadeGroup : Behaviour {
    float alpha = 1;
    bool interactable = true;
};
struct Tint : Behaviour {
    Color color = {0.2f, 0.4f, 0.6f, 1};
};
struct Zone : Behaviour {};

// The field names have to match the "property" values in the tracks below.
const auto regFade = reflect::Register<FadeGroup, Behaviour>("tests.FadeGroup")
                         .Field("alpha", &FadeGroup::alpha)
                         .Field("interactable", &FadeGroup::interactable);
const auto regTint = reflect::Register<Tint, Behaviour>("tests.Tint").Field("color", &Tint::color);
const auto regZone = reflect::Register<Zone, Behaviour>("tests.Zone");

}  // namespace

TEST(AnimationClip, TracksReachReflectedFieldsAndComponentFlags) {
    engine::testing::Harness h;
    auto& root = SceneObject::Create("Hole");
    auto& group = root.AddComponent<FadeGroup>();
    auto& tint = SceneObject::Create("Flag", &root).AddComponent<Tint>();
    auto& zone = SceneObject::Create("HoleVictory", &root).AddComponent<Zone>();
    // Shares an object with the Zone, to show that a track naming one component type leaves its
    // neighbours alone.
    auto& other = zone.GetSceneObject().AddComponent<FadeGroup>();

    AnimationClip clip;
    reflect::LoadContext ctx;
    reflect::ReadValue(reflect::Json::parse(R"([
        {"property": "alpha", "curve": [{"time": 0, "value": 1, "outTangent": -1}, {"time": 1, "value": 0, "inTangent": -1}]},
        {"property": "interactable", "curve": [{"time": 0, "value": 1}, {"time": 0.5, "value": 0}]},
        {"path": "Flag", "property": "alpha", "curve": [{"time": 0, "value": 0.25}]},
        {"path": "Flag", "property": "color", "r": [{"time": 0, "value": 1}]},
        {"path": "HoleVictory", "property": "enabled", "component": "tests.Zone",
         "curve": [{"time": 0, "value": 1}, {"time": 1, "value": 0}]}
    ])"),
                       clip.tracks, ctx);
    struct Case {
        float time;
        float alpha;
        bool interactable;
        bool zoneEnabled;
    };
    // A falling curve turns a bool off before it reaches 0. At 0.4 the interactable curve is four
    // fifths of the way to its key at 0.5 and reads false, while the enabled curve, two fifths of
    // the way to its key at 1, still reads true.
    const Case cases[] = {{0, 1, true, true}, {0.4f, 0.6f, false, true}, {1, 0, false, false}};
    for (auto& c : cases) {
        clip.Sample(root, c.time);
        EXPECT_NEAR(group.alpha, c.alpha, 1e-5f) << c.time;
        EXPECT_EQ(group.interactable, c.interactable) << c.time;
        EXPECT_EQ(zone.Enabled(), c.zoneEnabled) << c.time;
    }
    // Tint has no alpha field, so the Flag "alpha" track lands in the colour's alpha. Green and
    // blue have no keys and keep their initial 0.4 and 0.6.
    EXPECT_EQ(tint.color, (Color{1, 0.4f, 0.6f, 0.25f})) << "alpha of the colour, red channel only";
    EXPECT_TRUE(other.Enabled()) << "\"enabled\" touches only the named component type";
    // The track for "alpha" without a path reaches the sampled root, not the FadeGroup on its
    // child.
    EXPECT_EQ(other.alpha, 1);
}

namespace {

// A hole with a "Flag" child whose colour a kept binding fades; each case changes the
// hierarchy after the first sample, and the next sample must reach the object that now
// answers to the path, and nothing else.
struct BoundFlag {
    engine::testing::Harness h;
    SceneObject& root = SceneObject::Create("Hole");
    SceneObject& flag = SceneObject::Create("Flag", &root);
    AnimationClip clip;
    AnimationBinding binding;

    BoundFlag() {
        flag.AddComponent<Tint>();
        reflect::LoadContext ctx;
        reflect::ReadValue(reflect::Json::parse(R"([{"path": "Flag", "property": "alpha",
                              "curve": [{"time": 0, "value": 0.5}, {"time": 1, "value": 0.25}]}])"),
                           clip.tracks, ctx);
        // Fills the binding with the targets found now and leaves alpha at 0.5. The test passes
        // the same binding again, so stale entries would show.
        clip.Sample(root, 0, binding);
    }
    static Tint& NewFlag(const char* name, SceneObject* parent) {
        return SceneObject::Create(name, parent).AddComponent<Tint>();
    }
};

}  // namespace

TEST(AnimationClip, KeptBindingsFollowTheHierarchy) {
    struct Case {
        const char* what;
        // Changes the hierarchy; returns the colours the path now reaches.
        std::function<std::vector<Tint*>(BoundFlag&)> act;
    };
    const Case cases[] = {
        {"nothing changed", [](BoundFlag& f) { return std::vector<Tint*>{f.flag.GetComponent<Tint>()}; }},
        {"target renamed",
         [](BoundFlag& f) {
             f.flag.SetName("Pole");
             return std::vector<Tint*>{};
         }},
        {"a second colour added to the target",
         [](BoundFlag& f) {
             return std::vector<Tint*>{f.flag.GetComponent<Tint>(), &f.flag.AddComponent<Tint>()};
         }},
        {"the colour replaced",
         [](BoundFlag& f) {
             // Destroyed at once, not at the end of the frame, so the Tint added next is the
             // object's only one.
             DestroyImmediate(*f.flag.GetComponent<Tint>());
             return std::vector<Tint*>{&f.flag.AddComponent<Tint>()};
         }},
        {"another object renamed to the path",
         [](BoundFlag& f) {
             Tint& other = BoundFlag::NewFlag("Spare", &f.root);
             // The old target gives up the name before the other takes it, so the path has one
             // match at the end.
             f.flag.SetName("Pole");
             other.GetSceneObject().SetName("Flag");
             return std::vector<Tint*>{&other};
         }},
        {"target moved away",
         [](BoundFlag& f) {
             // The flag lives on as a root object outside Hole, so its colour can still be checked
             // to stay untouched.
             f.flag.SetParent(nullptr);
             return std::vector<Tint*>{};
         }},
        {"target destroyed, a new one made",
         [](BoundFlag& f) {
             DestroyImmediate(f.flag);
             return std::vector<Tint*>{&BoundFlag::NewFlag("Flag", &f.root)};
         }},
        {"target destroyed at the end of the frame, another moved in",
         [](BoundFlag& f) {
             Tint& other = BoundFlag::NewFlag("Flag", nullptr);
             // Destroy is deferred: the step carries it out. The replacement waits as a root
             // object and joins Hole only when the old target is gone.
             Destroy(f.flag);
             f.h.Step(1);
             other.GetSceneObject().SetParent(&f.root);
             return std::vector<Tint*>{&other};
         }},
        {"a namesake moved before the target",
         [](BoundFlag& f) {
             Tint& other = BoundFlag::NewFlag("Flag", &f.root);
             // With two children of the same name the path reaches the first in sibling order, so
             // the newcomer wins and the old target must stay untouched.
             other.GetSceneObject().SetSiblingIndex(0);
             return std::vector<Tint*>{&other};
         }},
    };
    for (const Case& c : cases) {
        BoundFlag f;
        // The change comes before the colours are gathered, so the list below holds no destroyed
        // component.
        const std::vector<Tint*> expected = c.act(f);
        std::vector<Tint*> all;
        Runtime::ForEachObject([&](SceneObject& o) {
            if (Tint* t = o.GetComponent<Tint>()) all.push_back(t);
        });
        // Wipes the 0.5 left by the first sample. After the next one, 0.25 marks a colour that was
        // reached and 1 one that was not.
        for (Tint* t : all) t->color.a = 1;
        f.clip.Sample(f.root, 1, f.binding);
        for (Tint* t : all) {
            const bool reached = std::find(expected.begin(), expected.end(), t) != expected.end();
            EXPECT_EQ(t->color.a, reached ? 0.25f : 1.f) << c.what << ": " << t->GetSceneObject().Name();
        }
    }
}

namespace {
// Makes the object a later track of the same clip reaches, when it is switched on.
struct MakesFlagOnEnable : Behaviour {
    // Creates the new object beside its own, under the shared parent, where the clip's "Flag" path
    // looks for it.
    void OnEnable() override { SceneObject::Create("Flag", GetSceneObject().Parent()).AddComponent<Tint>(); }
};
}  // namespace

TEST(AnimationClip, ATrackThatChangesTheHierarchyIsSeenByTheTracksAfterIt) {
    engine::testing::Harness h;
    auto& root = SceneObject::Create("Hole");
    auto& door = SceneObject::Create("Door", &root);
    // Switched off before the component is added, so OnEnable waits until the clip's first track
    // turns the door on.
    door.SetActive(false);
    door.AddComponent<MakesFlagOnEnable>();
    AnimationClip clip;
    reflect::LoadContext ctx;
    reflect::ReadValue(reflect::Json::parse(R"([
        {"path": "Door", "property": "active", "curve": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]},
        {"path": "Flag", "property": "alpha", "curve": [{"time": 0, "value": 0.25}]}
    ])"),
                       clip.tracks, ctx);
    AnimationBinding binding;
    clip.Sample(root, 0, binding);
    ASSERT_EQ(root.FindChild("Flag"), nullptr);
    // The first track turns the door on, which creates Flag in the middle of this call. The second
    // track must find it and write 0.25 over the default alpha of 1, although the earlier sample
    // had found nothing there.
    clip.Sample(root, 1, binding);
    ASSERT_NE(root.FindChild("Flag"), nullptr);
    EXPECT_EQ(root.FindChild("Flag")->GetComponent<Tint>()->color.a, 0.25f);
}

namespace {
// Switched off by a track, it destroys the next component the same track switches.
struct Dropper : Behaviour {
    Ref<Component> victim;
    void OnDisable() override {
        // The second Dropper has no victim of its own, so this check makes its OnDisable do
        // nothing.
        if (Component* v = victim.Get()) DestroyImmediate(*v);
    }
};
const auto regDropper = reflect::Register<Dropper, Behaviour>("tests.Dropper");
}  // namespace

TEST(AnimationClip, AComponentDestroyedByAnEarlierOneOfTheSameTrackIsSkipped) {
    engine::testing::Harness h;
    auto& root = SceneObject::Create("Hole");
    auto& first = root.AddComponent<Dropper>();
    auto& second = root.AddComponent<Dropper>();
    // Both components sit on one object and are switched by the same track; disabling the first
    // destroys the second before its turn.
    first.victim = Ref<Component>(second);
    AnimationClip clip;
    reflect::LoadContext ctx;
    reflect::ReadValue(reflect::Json::parse(R"([{"property": "enabled", "component": "tests.Dropper",
                                                 "curve": [{"time": 0, "value": 0}]}])"),
                       clip.tracks, ctx);
    clip.Sample(root, 0);
    EXPECT_FALSE(first.Enabled());
    // One Dropper left shows that the destruction really happened while the track was being
    // applied.
    EXPECT_EQ(root.GetComponents<Dropper>(), std::vector<Dropper*>{&first});
}
