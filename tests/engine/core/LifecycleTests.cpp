/*
 * Runs small groups of objects through the harness and compares what their components logged with
 * an expected list. Callbacks append to one shared Log; a test clears it before the part that
 * matters, or uses Only to pick out some callbacks. Other tests cover references to destroyed
 * objects, type lookups, start-up hooks, log listeners and the null devices. Engine state is
 * global, so each test starts with a new harness, which resets it.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/core/Find.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "engine/testing/Harness.h"

using namespace engine;
using enginetest::Log;
using enginetest::Only;
using enginetest::Recorder;
using V = std::vector<std::string>;

// The start-up hooks further down record this number to show whether a scene's objects exist yet.
static size_t SceneObjectCount() {
    size_t n = 0;
    Runtime::ForEachObject([&](SceneObject&) { ++n; });
    return n;
}

namespace {

// Runs during static initialisation, so the type is registered before any test starts.
const auto reg = reflect::Register<Recorder, Behaviour>("enginetest.Recorder").Field("tag", &Recorder::tag);

struct LifecycleTest : ::testing::Test {
    engine::testing::Harness h;
    // Log is shared by the whole process, so entries from the test before have to go.
    LifecycleTest() { Log().clear(); }
    // Adds a recorder whose entries carry the given tag, including those written before the tag
    // could be set: "r.Awake" becomes "a.Awake". The rfind from position 0 matches only at the
    // start, so "root.Awake" is left alone. On an inactive object there is nothing to rename yet,
    // and Awake will later log under the right tag.
    Recorder& Add(SceneObject& o, const std::string& tag) {
        auto& r = o.AddComponent<Recorder>();
        // AddComponent already ran Awake/OnEnable under the default tag; rename the entries.
        for (auto& e : Log())
            if (e.rfind("r.", 0) == 0) e = tag + e.substr(1);
        r.tag = tag;
        return r;
    }
};

// A component whose Awake creates another component (the registry does exactly this).
class Spawner : public Behaviour {
public:
    // The two markers bracket the creation, so the log shows whether the child's Awake and
    // OnEnable ran inside it or were put off.
    void Awake() override {
        Log().push_back("spawner.Awake");
        auto& child = SceneObject::Create("spawned");
        child.AddComponent<Recorder>();
        Log().push_back("spawner.Awake.end");
    }
    void Start() override { Log().push_back("spawner.Start"); }
};

TEST_F(LifecycleTest, AddComponentRunsAwakeThenOnEnableBeforeReturning) {
    auto& o = SceneObject::Create("a");
    Add(o, "a");
    EXPECT_EQ(Log(), (V{"a.Awake", "a.OnEnable"}));
}

TEST_F(LifecycleTest, AddComponentOnInactiveObjectDefersAwakeToActivation) {
    auto& o = SceneObject::Create("a");
    o.SetActive(false);
    o.AddComponent<Recorder>();
    EXPECT_TRUE(Log().empty());
    o.SetActive(true);
    EXPECT_EQ(Log(), (V{"r.Awake", "r.OnEnable"}));
}

TEST_F(LifecycleTest, DisabledBehaviourAwakesButDoesNotEnableOrStart) {
    auto& o = SceneObject::Create("a");
    o.SetActive(false);
    auto& r = o.AddComponent<Recorder>();
    r.SetEnabled(false);
    o.SetActive(true);
    h.Step(1);
    EXPECT_EQ(Log(), (V{"r.Awake"}));
    // The frame spent disabled did not use up Start; it is still owed and comes once the component
    // is enabled.
    r.SetEnabled(true);
    h.Step(1);
    EXPECT_EQ(Only({".OnEnable", ".Start"}), (V{"r.OnEnable", "r.Start"}));
}

TEST_F(LifecycleTest, StartRunsOnceBeforeFirstUpdateAfterEveryAwakeOfTheBatch) {
    auto& o = SceneObject::Create("a");
    Add(o, "a");
    Add(o, "b");
    // Two frames, so that Start shows up once for each component while Update shows up twice. Both
    // Starts come before either Update.
    h.Step(2);
    EXPECT_EQ(Only({".Awake", ".Start", ".Update"}),
              (V{"a.Awake", "b.Awake", "a.Start", "b.Start", "a.Update", "b.Update", "a.Update", "b.Update"}));
}

TEST_F(LifecycleTest, ComponentCreatedInsideAwakeAwakesInsideTheCall) {
    SceneObject::Create("s").AddComponent<Spawner>();
    EXPECT_EQ(Log(), (V{"spawner.Awake", "r.Awake", "r.OnEnable", "spawner.Awake.end"}));
}

TEST_F(LifecycleTest, FramePhasesRunInOrder) {
    auto& o = SceneObject::Create("a");
    Add(o, "a");
    Log().clear();
    h.SetFrameDelta(0.02);  // exactly one fixed step per frame
    h.Step(1);
    EXPECT_EQ(Log(), (V{"a.Start", "a.Update", "a.LateUpdate"}));  // not started yet at the fixed step
    Log().clear();
    h.Step(1);
    EXPECT_EQ(Log(), (V{"a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, FixedStepsFollowScaledTime) {
    auto& o = SceneObject::Create("a");
    Add(o, "a");
    h.Step(1);
    // With a fixed step of 0.02 s, a 0.1 s frame holds 5 steps. At half scale it is 0.05 s, or 2.5
    // steps, so 2 or 3 may run; at scale 0 none do, and 0.01 s is only half a step.
    struct Case {
        double frame;
        float scale;
        int fixedSteps;
    } cases[] = {{0.1, 1.f, 5}, {0.1, 0.5f, 2}, {0.1, 0.f, 0}, {0.01, 1.f, 0}};
    for (auto& c : cases) {
        Time::SetTimeScale(c.scale);
        Log().clear();
        h.SetFrameDelta(c.frame);
        // Realign to a whole fixed step so each case starts from the same phase.
        int before = static_cast<int>(Time::FixedStepCount());
        h.Step(1);
        // Time left over from earlier frames can add or hold back one step, hence the tolerance of
        // 1.
        EXPECT_NEAR(static_cast<int>(Time::FixedStepCount()) - before, c.fixedSteps, 1)
            << c.frame << " s at scale " << c.scale;
        // This one is exact: however many steps the clock counted, the component must have
        // received the same number of calls.
        EXPECT_EQ(static_cast<int>(Only({".FixedUpdate"}).size()), static_cast<int>(Time::FixedStepCount()) - before);
    }
}

TEST_F(LifecycleTest, SetActiveCascadesThroughTheSubtreeAndSkipsInactiveChildren) {
    auto& root = SceneObject::Create("root");
    auto& child = SceneObject::Create("child", &root);
    auto& off = SceneObject::Create("off", &root);
    Add(root, "root");
    Add(child, "child");
    // Switched off before its recorder is added, so that component has not woken, and toggling
    // root must draw nothing from it.
    off.SetActive(false);
    Add(off, "off");
    h.Step(1);
    Log().clear();
    root.SetActive(false);
    EXPECT_EQ(Log(), (V{"root.OnDisable", "child.OnDisable"}));
    EXPECT_FALSE(child.ActiveInHierarchy());
    // The child keeps its own flag while the parent holds it inactive. That flag is what brings it
    // back with root, while "off" stays out.
    EXPECT_TRUE(child.ActiveSelf());
    Log().clear();
    root.SetActive(true);
    EXPECT_EQ(Log(), (V{"root.OnEnable", "child.OnEnable"}));
    Log().clear();
    h.Step(1);
    EXPECT_EQ(Only({".Update"}), (V{"root.Update", "child.Update"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndRunsChildrenFirst) {
    auto& root = SceneObject::Create("root");
    auto& child = SceneObject::Create("child", &root);
    Add(root, "root");
    Add(child, "child");
    h.Step(1);
    // These references are taken before the destruction, to see both the object and a component of
    // its child turn null.
    Ref<SceneObject> ref(root);
    Ref<Recorder> comp(child.GetComponent<Recorder>());
    Log().clear();
    // Marking the root takes the child along. Both still get the Update and LateUpdate of the
    // coming frame, and only then do their OnDisable and OnDestroy run.
    Destroy(root);
    EXPECT_TRUE(ref);  // still there until the frame ends
    h.Step(1);
    EXPECT_EQ(Log(), (V{"root.Update", "child.Update", "root.LateUpdate", "child.LateUpdate", "child.OnDisable",
                        "child.OnDestroy", "root.OnDisable", "root.OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(comp);
    EXPECT_TRUE(ref == nullptr);
    EXPECT_EQ(SceneObject::Find("root"), nullptr);
}

TEST_F(LifecycleTest, DestroyImmediateRunsAtOnceAndDelayedDestroyWaits) {
    auto& a = SceneObject::Create("a");
    auto& b = SceneObject::Create("b");
    Add(a, "a");
    Add(b, "b");
    Ref<SceneObject> ra(a), rb(b);
    DestroyImmediate(a);
    EXPECT_FALSE(ra);
    Destroy(b, 0.5f);
    // 0.4 s is short of the 0.5 s delay; the next 0.2 s brings the total to 0.6 s and passes it.
    h.Advance(0.4);
    EXPECT_TRUE(rb);
    h.Advance(0.2);
    EXPECT_FALSE(rb);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
    auto& o = SceneObject::Create("a");
    auto& r = Add(o, "a");
    Ref<Recorder> ref(r);
    Log().clear();
    Destroy(r);
    h.Step(1);
    EXPECT_EQ(Only({".OnDisable", ".OnDestroy"}), (V{"a.OnDisable", "a.OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(SceneObject::Find("a"), &o);
}

TEST_F(LifecycleTest, RefToAReusedSlotReadsNull) {
    auto* first = &SceneObject::Create("first");
    // If the new object takes over the slot, the reference has to tell the two occupants apart;
    // finding the slot in use is not enough.
    Ref<SceneObject> stale(first);
    DestroyImmediate(*first);
    auto& second = SceneObject::Create("second");  // likely takes the freed slot
    EXPECT_FALSE(stale);
    EXPECT_TRUE(Ref<SceneObject>(second));
}

TEST_F(LifecycleTest, FocusPauseAndQuitReachEveryEnabledComponent) {
    auto& a = SceneObject::Create("a");
    auto& b = SceneObject::Create("b");
    Add(a, "a");
    auto& rb = Add(b, "b");
    rb.SetEnabled(false);
    // Drops the set-up entries, among them the OnDisable that SetEnabled just caused. From here on
    // b must add nothing.
    Log().clear();
    h.Focus(false);
    h.Pause(true);
    h.Quit();
    EXPECT_EQ(Log(), (V{"a.Focus(0)", "a.Pause(1)", "a.Quit"}));
    EXPECT_TRUE(Application::IsQuitting());
}

TEST_F(LifecycleTest, KeptObjectsSurviveASceneLoad) {
    h.SetAssetsRoot(GOLF_TEST_DIR "/engine/fixtures");
    // A first load, so that the second one has a scene to replace.
    ASSERT_TRUE(h.Load("Empty"));
    auto& kept = SceneObject::Create("kept");
    kept.KeepAcrossSceneLoads();
    SceneObject::Create("dropped");
    ASSERT_TRUE(h.Load("Empty"));
    EXPECT_NE(SceneObject::Find("kept"), nullptr);
    EXPECT_EQ(SceneObject::Find("dropped"), nullptr);
    // The kept object now belongs to a scene of its own with no build index, apart from the one
    // that the load replaces.
    EXPECT_EQ(kept.GetScene()->Name(), "DontDestroyOnLoad");
    EXPECT_EQ(kept.GetScene()->BuildIndex(), -1);
}

TEST_F(LifecycleTest, LookupsSkipInactiveUnlessAskedAndFollowHierarchyOrder) {
    auto& root = SceneObject::Create("root");
    auto& a = SceneObject::Create("a", &root);
    auto& a1 = SceneObject::Create("a1", &a);
    auto& b = SceneObject::Create("b", &root);
    Add(a1, "a1");
    Add(b, "b");
    // This makes a1 inactive too, through its parent. The first recorder in hierarchy order
    // therefore counts only when inactive ones are asked for, and otherwise b is the answer.
    a.SetActive(false);
    EXPECT_EQ(root.GetComponentInChildren<Recorder>()->tag, "b");
    EXPECT_EQ(root.GetComponentInChildren<Recorder>(true)->tag, "a1");
    EXPECT_EQ(root.GetComponentsInChildren<Recorder>(true).size(), 2u);
    EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 1u);
    EXPECT_EQ(FindObjectsOfType<Recorder>(true).size(), 2u);
    // The search upwards starts at the object itself, and finds its recorder although a1 is
    // inactive.
    EXPECT_EQ(a1.GetComponentInParent<Recorder>()->tag, "a1");
    // A path from a known object reaches inactive children, unlike the search by name below.
    EXPECT_EQ(root.FindChild("a/a1"), &a1);
    EXPECT_EQ(SceneObject::Find("a1"), nullptr);  // inactive
}

TEST_F(LifecycleTest, ChildPathsSplitOnSlashesAndSkipDestroyedChildren) {
    auto& root = SceneObject::Create("root");
    auto& a = SceneObject::Create("a", &root);
    auto& a1 = SceneObject::Create("a1", &a);
    auto& unnamed = SceneObject::Create("", &a);
    auto& deep = SceneObject::Create("d", &unnamed);
    auto& gone = SceneObject::Create("b", &root);
    auto& kept = SceneObject::Create("b", &root);
    DestroyImmediate(gone);
    struct Case {
        const char* path;
        SceneObject* found;
    };
    // A trailing slash changes nothing, so "a/a1/" still gives a1. Each part is matched only
    // against direct children, so "a1" is not found from the root. "b" gives the second of the
    // two, as the first has been destroyed.
    const Case cases[] = {
        {"a", &a},         {"a/a1", &a1},      {"a/a1/", &a1},   {"a//d", &deep}, {"b", &kept},
        {"", nullptr},     {"x", nullptr},     {"a/x", nullptr}, {"a1", nullptr}, {"a/a1/x", nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(root.FindChild(c.path), c.found) << '"' << c.path << '"';
}

namespace {
// An interface beside Component, and classes whose Component part is not always first.
struct Pushable {
    virtual ~Pushable() = default;
    virtual int Weight() const = 0;
};
struct Crate : Behaviour, Pushable {
    int Weight() const override { return 3; }
};
struct HeavyCrate : Crate {
    int Weight() const override { return 9; }
};
// With Pushable as the first base, the Behaviour part does not sit at the start of the object. A
// lookup that reused one address for both types, without adjusting it, would fail here.
struct Barrel : Pushable, Behaviour {
    int Weight() const override { return 5; }
};
// Adds a crate in its Update, looks it up at once, removes it and looks again.
struct Loader : Behaviour {
    bool seenAdded = false, seenRemoved = false;
    void Update() override {
        auto& added = GetSceneObject().AddComponent<HeavyCrate>();
        // The new component must be found within the same callback, by its class and by its
        // interface.
        seenAdded = GetComponent<HeavyCrate>() == &added && GetComponent<Pushable>() == &added;
        DestroyImmediate(added);
        // An answer remembered from the lookup above would now point at a destroyed component.
        seenRemoved = GetComponent<HeavyCrate>() == nullptr && GetComponent<Pushable>() == nullptr;
    }
};
}  // namespace

TEST_F(LifecycleTest, TypeLookupsFindSubclassesAndInterfacesAsComponentsComeAndGo) {
    auto& o = SceneObject::Create("o");
    auto& heavy = o.AddComponent<HeavyCrate>();
    auto& crate = o.AddComponent<Crate>();
    auto& barrel = o.AddComponent<Barrel>();
    auto weights = [&] {
        std::vector<int> out;
        // The weights stand for the components: 9, 3, 5 means heavy, crate and barrel, in the
        // order they were added.
        for (Pushable* p : o.GetComponents<Pushable>()) out.push_back(p->Weight());
        return out;
    };
    // Asked twice: the second answer comes from what the first worked out.
    for (int round = 0; round < 2; ++round) {
        // A base type matches subclasses too, and the earliest component added wins, so asking for
        // Crate gives the heavy one.
        EXPECT_EQ(o.GetComponent<Crate>(), &heavy);
        EXPECT_EQ(o.GetComponent<HeavyCrate>(), &heavy);
        EXPECT_EQ(o.GetComponent<Barrel>(), &barrel);
        EXPECT_EQ(o.GetComponent<Behaviour>(), &heavy);
        EXPECT_EQ(o.GetComponent<Transform>(), &o.GetTransform());
        EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);
        EXPECT_EQ(o.GetComponents<Crate>(), (std::vector<Crate*>{&heavy, &crate}));
        EXPECT_EQ(weights(), (std::vector<int>{9, 3, 5}));
    }
    // Both rounds above found heavy first, so those answers must be dropped with it; Crate now
    // gives the plain one.
    DestroyImmediate(heavy);
    EXPECT_EQ(o.GetComponent<Crate>(), &crate);
    EXPECT_EQ(o.GetComponent<HeavyCrate>(), nullptr);
    EXPECT_EQ(weights(), (std::vector<int>{3, 5}));

    auto& loader = SceneObject::Create("loader").AddComponent<Loader>();
    h.Step(1);
    EXPECT_TRUE(loader.seenAdded);
    EXPECT_TRUE(loader.seenRemoved);
}

TEST_F(LifecycleTest, ReparentingKeepsWorldPoseAndUpdatesActivation) {
    auto& parent = SceneObject::Create("parent");
    parent.GetTransform().SetPosition({10, 0, 0});
    parent.GetTransform().SetLocalScale({2, 2, 2});
    // Done before the object joins, so the reparenting itself is what disables it.
    parent.SetActive(false);
    auto& o = SceneObject::Create("o");
    Add(o, "o");
    o.GetTransform().SetPosition({1, 2, 3});
    Log().clear();
    o.SetParent(&parent);
    EXPECT_EQ(Log(), (V{"o.OnDisable"}));
    auto p = o.GetTransform().Position();
    EXPECT_NEAR(p.x, 1, 1e-5);
    EXPECT_NEAR(p.y, 2, 1e-5);
    EXPECT_NEAR(p.z, 3, 1e-5);
    // The world position stays, so the local one is worked out anew: (1 - 10) / 2 = -4.5, from the
    // parent's position and scale.
    EXPECT_NEAR(o.GetTransform().LocalPosition().x, -4.5f, 1e-5);
}

TEST_F(LifecycleTest, HarnessResetsEngineStateBetweenRuns) {
    Add(SceneObject::Create("left-over"), "left");
    ASSERT_EQ(FindObjectsOfType<Recorder>().size(), 1u);  // a cached answer now exists
    Time::SetTimeScale(0.5f);
    h.Step(3);
    {
        // Built while the fixture's own harness still exists, so creating a harness must itself
        // clear the objects, the clock, the time scale and the cached lookups.
        engine::testing::Harness fresh;
        EXPECT_EQ(SceneObject::Find("left-over"), nullptr);
        EXPECT_TRUE(FindObjectsOfType<Recorder>().empty());
        EXPECT_EQ(Time::FrameCount(), 0);
        EXPECT_EQ(Time::TimeScale(), 1.f);
    }
}

}  // namespace

namespace {

std::vector<std::string> hookLog;
// Registered once per process, as the system's own start-up hooks are.
const bool hooksRegistered = [] {
    // Each hook notes how many objects exist when it runs, which shows on which side of the load
    // it was called.
    Application::BeforeFirstSceneLoad([] { hookLog.push_back("before:" + std::to_string(SceneObjectCount())); });
    Application::AfterFirstSceneLoad([] { hookLog.push_back("after:" + std::to_string(SceneObjectCount())); });
    return true;
}();

TEST_F(LifecycleTest, ProcessHooksRunAroundTheFirstSceneLoadOnly) {
    ASSERT_TRUE(hooksRegistered);
    h.SetAssetsRoot(GOLF_TEST_DIR "/engine/fixtures");
    // The hooks stay registered for the whole process, so scene loads in other tests may have left
    // entries.
    hookLog.clear();
    ASSERT_TRUE(h.Load("Course"));
    ASSERT_TRUE(h.Load("Course"));
    // Two loads but only two entries: hooks that ran again for the second load would make it four.
    // A wrong size stops the test before the indexing below.
    ASSERT_EQ(hookLog.size(), 2u);
    EXPECT_EQ(hookLog[0], "before:0");
    EXPECT_NE(hookLog[1], "after:0");  // the scene's objects exist by then
}

TEST_F(LifecycleTest, LogMessagesReachListenersWithTheirType) {
    std::vector<std::pair<std::string, LogType>> seen;
    Application::OnLogMessage([&](const std::string& m, const std::string&, LogType t) { seen.push_back({m, t}); });
    Debug::Log("one");
    Debug::LogWarning("two");
    Debug::LogError("three");
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, LogType>>{
                        {"one", LogType::Log}, {"two", LogType::Warning}, {"three", LogType::Error}}));
    // The warning goes to the harness's console as well as to the listener, with LogType::Warning
    // turned into LogLevel::Warning.
    EXPECT_TRUE(h.ConsoleHas("two", LogLevel::Warning));
}

}  // namespace

namespace {

// Type lookups are cached between scene changes; every kind of change must show at once.
TEST_F(LifecycleTest, TypeLookupsSeeEveryChangeRightAway) {
    auto& a = SceneObject::Create("a");
    auto& b = SceneObject::Create("b");
    Add(a, "a");
    // Both lambdas ask again on every call. The first count fills the cache, so each later check
    // would fail on an answer kept too long.
    auto count = [] { return FindObjectsOfType<Recorder>().size(); };
    auto first = [] { return FindObjectOfType<Recorder>()->tag; };
    EXPECT_EQ(count(), 1u);
    Add(b, "b");
    EXPECT_EQ(count(), 2u);
    EXPECT_EQ(first(), "a");
    // Nothing is added or removed here, only the order changes: b moves ahead of a, and the first
    // match has to follow.
    b.GetTransform().SetSiblingIndex(0);
    EXPECT_EQ(first(), "b");
    b.SetActive(false);
    EXPECT_EQ(count(), 1u);
    EXPECT_EQ(FindObjectsOfType<Recorder>(true).size(), 2u);
    b.SetActive(true);
    // Under a, the object b comes after its parent in hierarchy order, so a is the first match
    // again.
    b.SetParent(&a);
    EXPECT_EQ(first(), "a");
    auto& c = SceneObject::Create("c", &b);
    Add(c, "c");
    EXPECT_EQ(count(), 3u);
    // Removes only the component; the object c stays under b.
    DestroyImmediate(*c.GetComponent<Recorder>());
    EXPECT_EQ(count(), 2u);
    // This takes c along with b, but c has lost its recorder already, so the count falls by one,
    // from 2 to 1.
    Destroy(b);
    h.Step(1);
    EXPECT_EQ(count(), 1u);
    DestroyImmediate(a);
    EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);
}

}  // namespace

#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/render/NullBackend.h"

namespace {

TEST_F(LifecycleTest, HarnessRecordsWhatTheNullDevicesGot) {
    auto& cam = SceneObject::Create("Eye");
    cam.AddComponent<Camera>();
    auto* clip = Resources::Load<AudioClip>("shot");
    ASSERT_NE(clip, nullptr);
    auto& source = SceneObject::Create("speaker").AddComponent<AudioSource>();
    source.clip = clip;
    source.Play();
    h.Step(1);
    // The next checks read the last record, so the list must not be empty.
    ASSERT_FALSE(h.Audio().empty());
    EXPECT_EQ(h.Audio().back().action, "play");
    EXPECT_EQ(h.Audio().back().clip, "shot");
    // The camera is recorded under the name of the object that carries it.
    EXPECT_EQ(h.Renderer().Last().cameras, (std::vector<std::string>{"Eye"}));
}

}  // namespace
