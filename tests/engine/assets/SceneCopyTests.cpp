// A copy made straight from live objects must leave what describing the tree and building the
// description leaves: these tests build both from the same trees and compare them.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>

#include "engine/assets/Resources.h"
#include "engine/assets/SceneBuilder.h"
#include "engine/assets/SceneCopier.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/reflect/JsonValue.h"
#include "engine/testing/Harness.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace copytest {

// The gap between 0 and 7 means a copied mode has to keep its number; a position in the list would
// give On as 1. Tree() sets On, so a copy that falls back to the default Off shows up.
enum class Mode : unsigned char { Off, On = 7 };

// A plain struct that is not an Object, known to reflection through its Describe template.
// Everything holds it by value, in a vector and behind shared_ptrs, so the same three fields are
// copied along each of those paths, reference included.
struct Knot {
    float time = 0;
    std::vector<float> values;
    Ref<SceneObject> at;
    int reads = 0;  // not a field: counts OnAfterDeserialize
    template <class D>
    static void Describe(D& d) {
        d.Field("time", &Knot::time);
        d.Field("values", &Knot::values);
        d.Field("at", &Knot::at);
    }
    // The copier has to call this as often as reading a description does. No description shows the
    // count, so ExpectSameHidden compares it between the two copies.
    void OnAfterDeserialize() { ++reads; }
};

// Its codec does not read back what it writes, so only a real trip through data copies it.
struct Odd {
    int v = 0;
};

}  // namespace copytest

template <>
struct engine::reflect::Codec<copytest::Odd> {
    // Adds one on the way in: v = 10 is written as {"n": 10} and read back as 11. A copier that
    // merely assigned the member would leave 10, which is how the tests tell the two apart.
    static void Read(const Json& j, copytest::Odd& out, LoadContext&) {
        if (!j.is_object() || !j.contains("n")) Fail("{\"n\": number}");
        out.v = j["n"].get<int>() + 1;
    }
    static void Write(const copytest::Odd& o, Json& out, SaveContext&) { out = {{"n", o.v}}; }
};

namespace copytest {

// One field for each kind of value the tests copy. A kind added here also needs a line in
// everythingReg, since an unregistered member is not carried over, and a value in Tree(), or its
// copy would match the default without proving anything.
class Everything : public Behaviour {
public:
    int i = 0;
    unsigned long long big = 0;
    float f = 0;
    double d = 0;
    long double ld = 0;
    bool b = false;
    Mode mode = Mode::Off;
    std::string s;
    Vector2 v2{0};
    Vector3 v3{0};
    Vector4 v4{0};
    Quaternion q = math::Identity();
    Color c;
    Ref<SceneObject> object;
    Ref<Everything> other;
    Ref<Component> any;
    std::vector<float> floats;
    std::vector<Ref<Component>> refs;
    std::map<std::string, int> counts;
    Knot knot;
    std::vector<Knot> knots;
    std::shared_ptr<Knot> shared;
    // Starts out non-null so that a null in the source has to be carried across. A copier that
    // skipped null pointers would leave this fresh Knot in place, and ExpectSameHidden would see
    // the difference.
    std::shared_ptr<Knot> unshared = std::make_shared<Knot>();
    reflect::Json json;
    reflect::JsonValue value;
    Odd odd;
    std::vector<Odd> odds;
    int manual = 0;  // registered by hand, without a copier
};

// Shadows a base field's name: a data form has one member per name.
class More : public Everything {
public:
    // Registered as "s", the name Everything already uses for its own string. The copy therefore
    // gets "own" here, while the inherited s stays empty.
    std::string ownS;
};

// Not registered: copies leave it out.
class CodeOnly : public Behaviour {};

// Logs its hooks in the order they run.
class Hooks : public Behaviour {
public:
    // Part of each log entry, so an entry with an empty label would mean the hook ran before the
    // fields were filled in.
    std::string label;
    // Shared by all Hooks objects, sources and copies alike. A test that compares two runs has to
    // save and clear it between them.
    static inline std::vector<std::string> log;
    void Awake() override { log.push_back("Awake " + label); }
    void OnEnable() override { log.push_back("OnEnable " + label); }
};

// Runs while the program's static objects are set up, so the type is known before any test body
// starts. The lambda is needed because "manual" is added by a separate statement after the chained
// calls.
const auto everythingReg = [] {
    auto r = reflect::Register<Everything, Behaviour>("copytest.Everything");
    r.Field("i", &Everything::i)
        .Field("big", &Everything::big)
        .Field("f", &Everything::f)
        .Field("d", &Everything::d)
        .Field("ld", &Everything::ld)
        .Field("b", &Everything::b)
        .Field("mode", &Everything::mode)
        .Field("s", &Everything::s)
        .Field("v2", &Everything::v2)
        .Field("v3", &Everything::v3)
        .Field("v4", &Everything::v4)
        .Field("q", &Everything::q)
        .Field("c", &Everything::c)
        .Field("object", &Everything::object)
        .Field("other", &Everything::other)
        .Field("any", &Everything::any)
        .Field("floats", &Everything::floats)
        .Field("refs", &Everything::refs)
        .Field("counts", &Everything::counts)
        .Field("knot", &Everything::knot)
        .Field("knots", &Everything::knots)
        .Field("shared", &Everything::shared)
        .Field("unshared", &Everything::unshared)
        .Field("json", &Everything::json)
        .Field("value", &Everything::value)
        .Field("odd", &Everything::odd)
        .Field("odds", &Everything::odds);
    // Adds the field as a reader and a writer alone. The reader triples what it gets, so 4 in the
    // source becomes 12 in a copy that went through both functions and would stay 4 in one that
    // did not.
    reflect::AddField(
        reflect::Mutable(typeid(Everything)), "manual",
        [](Object& o, const reflect::Json& j, reflect::LoadContext&) { static_cast<Everything&>(o).manual = j.get<int>() * 3; },
        [](const Object& o, reflect::Json& out, reflect::SaveContext&) { out = static_cast<const Everything&>(o).manual; });
    return r;
}();
const auto moreReg = reflect::Register<More, Everything>("copytest.More").Field("s", &More::ownS);
// Two types under one name: the name finds the later one.
class Claimed : public Behaviour {
public:
    int n = 0;
};
class Claimer : public Behaviour {
public:
    int n = 0;
};
// Has to stay above claimerReg. Static objects in one source file are initialised from top to
// bottom, so Claimer registers second and takes over the name "copytest.Claimed".
const auto claimedReg = reflect::Register<Claimed, Behaviour>("copytest.Claimed").Field("n", &Claimed::n);
const auto claimerReg = reflect::Register<Claimer, Behaviour>("copytest.Claimed").Field("n", &Claimer::n);
const auto hooksReg = reflect::Register<Hooks, Behaviour>("copytest.Hooks").Field("label", &Hooks::label);

}  // namespace copytest

namespace {
using namespace copytest;

// The copy as it was made before the direct copier: describe, then build the description.
SceneObject& BuildFromDescription(const SceneObject& source, SceneObject* parent = nullptr) {
    // Taken before anything is built. If parent lies inside source, the new objects are then not
    // part of what is described.
    auto doc = SceneBuilder::Describe(source);
    Runtime::BeginBatch();
    std::vector<SceneObject*> roots;
    try {
        roots = SceneBuilder(source.Name()).Build(doc, parent, nullptr);
    } catch (...) {
        // Closes the batch on failure too. The tests that expect an AssetError go on to make more
        // objects, and an open batch would carry over into them.
        Runtime::EndBatch();
        throw;
    }
    Runtime::EndBatch();
    // Activates after the batch is closed, in the same order as CopyDirectly, so a difference
    // between the hook logs comes from the copying and not from these helpers.
    Runtime::ActivateBatch(roots);
    return *roots.at(0);
}

// Counterpart of BuildFromDescription with the same batch and activation steps. It passes the
// source's own name, because Instantiate would append "(Clone)" and the descriptions would no
// longer be equal.
SceneObject& CopyDirectly(const SceneObject& source, SceneObject* parent = nullptr) {
    Runtime::BeginBatch();
    SceneObject* copy = nullptr;
    try {
        copy = SceneCopier::Copy(source, parent, source.Name());
    } catch (...) {
        Runtime::EndBatch();
        throw;
    }
    Runtime::EndBatch();
    // A null result means the copier refused the tree. Throwing here fails the test, where falling
    // back to the description would let it compare the slow way with itself. The check waits until
    // the batch is closed.
    if (!copy) throw std::logic_error("the copier declined the tree");
    Runtime::ActivateBatch({copy});
    return *copy;
}

// Instance ids of the tree (objects and components, depth first) less the first: where in the
// creation order each part was made.
void IdLayout(const SceneObject& o, int first, std::vector<int>& out) {
    // Subtracting the root's id makes two copies comparable although their ids differ. With a root
    // id of 40, a component with id 42 gives 2 in either copy as long as the parts were made in
    // the same order.
    out.push_back(o.InstanceId() - first);
    for (auto& c : o.Components()) out.push_back(c->InstanceId() - first);
    for (size_t i = 0; i < o.ChildCount(); ++i) IdLayout(*o.Child(i), first, out);
}
std::vector<int> IdLayout(const SceneObject& root) {
    std::vector<int> out;
    IdLayout(root, root.InstanceId(), out);
    return out;
}

// Compares storage, not value: it tells -0 from 0 and finds a NaN equal to an identical NaN, where
// == does the opposite in both cases. T must be trivially copyable and have no padding, whose
// bytes may differ between equal values.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// What a description cannot show: values it rounds, fields it leaves out, hook counts.
void ExpectSameHidden(const Everything& a, const Everything& b) {
    EXPECT_TRUE(SameBits(a.f, b.f));
    EXPECT_TRUE(SameBits(a.d, b.d));
    EXPECT_TRUE(SameBits(a.q, b.q));
    // Long double is compared by value because on common platforms it has padding bytes that
    // SameBits would read. When this line passes and the next one fails, the copies differ beyond
    // the precision of a double.
    EXPECT_EQ(static_cast<double>(a.ld), static_cast<double>(b.ld));
    EXPECT_EQ(a.ld, b.ld);
    EXPECT_EQ(a.s, b.s);
    EXPECT_EQ(a.knot.reads, b.knot.reads);
    // Stops before the loop, which indexes b.knots by the size of a.knots. A failed ASSERT leaves
    // just this helper; the calling test carries on.
    ASSERT_EQ(a.knots.size(), b.knots.size());
    for (size_t i = 0; i < a.knots.size(); ++i) EXPECT_EQ(a.knots[i].reads, b.knots[i].reads);
    ASSERT_EQ(bool(a.shared), bool(b.shared));
    if (a.shared) {
        EXPECT_EQ(a.shared->reads, b.shared->reads);
    }
    EXPECT_EQ(bool(a.unshared), bool(b.unshared));
    EXPECT_EQ(a.odd.v, b.odd.v);
    EXPECT_EQ(a.manual, b.manual);
}

struct SceneCopyTest : ::testing::Test {
    engine::testing::Harness h;
    // Set by Tree() to an object outside the copied tree. A second call to Tree() makes another
    // one and points this at it, so compare with it before building the next tree.
    SceneObject* outside = nullptr;

    SceneCopyTest() { Hooks::log.clear(); }

    // A root holding every field kind, an inactive child with a disabled component, a
    // grandchild with its own tag, layer and flags, and a child on a RectTransform.
    SceneObject& Tree() {
        outside = &SceneObject::Create("Outside");
        auto& root = SceneObject::Create("Cell");
        // Values that would suffer from rounding or a short text form: 0.1f has no exact binary
        // form, and the 1e-38f in the scale is subnormal, just below the smallest normal float of
        // about 1.18e-38.
        root.GetTransform().SetLocalPosition(Vector3(0.1f, -2.5e-7f, 3e8f));
        root.GetTransform().SetLocalRotation(glm::normalize(Quaternion(0.3f, 0.1f, 0.7f, -0.2f)));
        root.GetTransform().SetLocalScale(Vector3(1.f / 3, 2, 1e-38f));
        auto& hooks = root.AddComponent<Hooks>();
        hooks.label = "root";
        // Sits between Hooks and More on purpose. As copies leave it out, More is the root's third
        // added component but has index 1 in the description, which the expected error pointers
        // below depend on.
        root.AddComponent<CodeOnly>();
        auto& e = root.AddComponent<More>();

        auto& child = SceneObject::Create("Child", &root);
        auto& ce = child.AddComponent<Everything>();
        ce.SetEnabled(false);
        child.AddComponent<Hooks>().label = "child";
        child.SetActive(false);
        auto& grand = SceneObject::Create("Grand", &child);
        grand.SetTag("Ball");
        grand.SetLayer(9);
        grand.SetHideFlags(5);
        grand.AddComponent<Hooks>().label = "grand";
        auto& ui = RectTransform::Create("Panel", &root);
        ui.GetSceneObject().AddComponent<Hooks>().label = "ui";

        e.i = -7;
        e.big = std::numeric_limits<unsigned long long>::max();
        e.f = 0.1f;
        e.d = 1.0 / 3;
        e.ld = 1.0L / 3;
        e.b = true;
        e.mode = Mode::On;
        e.s = "shadowed";
        e.ownS = "own";
        e.v2 = Vector2(1.5f, -0.f);
        e.v3 = Vector3(std::numeric_limits<float>::denorm_min(), 2, std::numeric_limits<float>::infinity());
        e.v4 = Vector4(0.2f, 0.4f, 0.6f, 0.8f);
        e.q = Quaternion(2.f, 0.5f, 0.25f, 0.f);  // not unit: reading normalises it
        e.c = Color(0.3f, 0.6f, 0.9f, 0.5f);
        e.object = Ref<SceneObject>(grand);  // inside: leads to the copy
        e.other = Ref<Everything>(ce);
        e.any = Ref<Component>(hooks);
        e.floats = {0.1f, 0.2f, 1e30f};
        // One reference of each sort: into the tree, out of it, and null. The null comes last
        // here; the failing-reference test puts one first to check that it still counts towards
        // the index.
        e.refs = {Ref<Component>(ce), Ref<Component>(outside->GetTransform()), Ref<Component>()};
        e.counts = {{"b", 2}, {"a", 1}};
        e.knot = {0.5f, {1, 2}, Ref<SceneObject>(child), 0};
        e.knots = {{1.f, {}, Ref<SceneObject>(*outside), 0}, {2.f, {3.f}, Ref<SceneObject>(root), 0}};
        e.shared = std::make_shared<Knot>(Knot{4.f, {5.f}, {}, 0});
        e.unshared = nullptr;
        e.json = {{"k", {1, 2.5, "x"}}};
        e.value = reflect::JsonValue(reflect::Json{{"arg", 3}});
        e.odd.v = 10;
        e.odds = {{1}, {2}};
        e.manual = 4;

        ce.object = Ref<SceneObject>(*outside);  // outside: kept
        // Closes a loop, as e.other already points at ce. Whichever component is filled first
        // refers to one that comes later, so references can be resolved only when all parts exist.
        ce.other = Ref<Everything>(e);
        ce.f = -0.f;
        ce.counts = {};
        // Drops what building the source logged, leaving just the entries of the copies.
        Hooks::log.clear();
        return root;
    }
};

TEST_F(SceneCopyTest, ADirectCopyEqualsBuildingTheDescription) {
    SceneObject& source = Tree();
    // The description is the yardstick for an untouched source. It is compared again after both
    // copies are made, so a change caused by either way is noticed.
    auto before = SceneBuilder::Describe(source);

    SceneObject& slow = BuildFromDescription(source);
    auto slowLog = Hooks::log;
    // Both copies come from one source and carry the same labels, so without this the second log
    // would hold the first one's entries as well.
    Hooks::log.clear();
    SceneObject& fast = CopyDirectly(source);

    EXPECT_EQ(SceneBuilder::Describe(source), before);  // the source is left as it was
    EXPECT_EQ(SceneBuilder::Describe(fast), SceneBuilder::Describe(slow));
    EXPECT_EQ(IdLayout(fast), IdLayout(slow));
    EXPECT_EQ(Hooks::log, slowLog);
    EXPECT_NE(dynamic_cast<RectTransform*>(&fast.FindChild("Panel")->GetTransform()), nullptr);

    auto* a = fast.GetComponent<More>();
    auto* b = slow.GetComponent<More>();
    ASSERT_TRUE(a && b);
    ExpectSameHidden(*a, *b);
    EXPECT_EQ(a->ownS, "own");
    EXPECT_EQ(a->s, "");  // the base field of the shadowed name is never set
    EXPECT_EQ(a->odd.v, 11);
    EXPECT_EQ(a->manual, 12);
    EXPECT_TRUE(SameBits(a->q, glm::normalize(Quaternion(2.f, 0.5f, 0.25f, 0.f))));

    // References inside lead into the copy; those outside stay.
    SceneObject* child = fast.FindChild("Child");
    // Guards the pointer used in the lines after it. The expectations here look at the direct copy
    // alone, so a mistake shared by both ways is still found.
    ASSERT_NE(child, nullptr);
    auto* ce = child->GetComponent<Everything>();
    EXPECT_EQ(a->object.Get(), fast.FindChild("Child/Grand"));
    EXPECT_EQ(a->other.Get(), ce);
    EXPECT_EQ(a->any.Get(), fast.GetComponent<Hooks>());
    EXPECT_EQ(a->refs.at(0).Get(), ce);
    EXPECT_EQ(a->refs.at(1).Get(), &outside->GetTransform());
    EXPECT_EQ(a->knot.at.Get(), child);
    EXPECT_EQ(a->knots.at(0).at.Get(), outside);
    EXPECT_EQ(a->knots.at(1).at.Get(), &fast);
    EXPECT_EQ(ce->other.Get(), a);
    EXPECT_EQ(ce->object.Get(), outside);
    EXPECT_FALSE(ce->IsEnabled());
    EXPECT_FALSE(child->ActiveSelf());
    EXPECT_EQ(fast.GetComponent<CodeOnly>(), nullptr);
}

// A description with references to objects outside the tree spelt as "outside".
nlohmann::json Shape(nlohmann::json j) {
    if (j.is_object() && j.contains("live")) return "outside";
    if (j.is_structured())
        for (auto& v : j) v = Shape(v);
    return j;
}

// The copy lands inside the tree it copies: it must copy the tree as it was, not itself too.
TEST_F(SceneCopyTest, ACopyPlacedInsideItsSourceCopiesTheTreeAsItWas) {
    SceneObject& a = Tree();
    SceneObject& slow = BuildFromDescription(a, a.FindChild("Child/Grand"));
    // A second tree, because the first one has grown: the slow copy now hangs under its Grand.
    // Copying that tree again would take the earlier copy along.
    SceneObject& b = Tree();
    SceneObject& fast = CopyDirectly(b, b.FindChild("Child/Grand"));
    EXPECT_EQ(fast.Parent(), b.FindChild("Child/Grand"));
    EXPECT_EQ(IdLayout(fast), IdLayout(slow));
    EXPECT_EQ(Shape(SceneBuilder::Describe(fast)), Shape(SceneBuilder::Describe(slow)));
    // Cell, Child, Grand and Panel make four. A copier that walked into its own output below Grand
    // would report more.
    EXPECT_EQ(SceneBuilder::Describe(fast)["objects"].size(), 4u);
}

TEST_F(SceneCopyTest, InstantiateRunsTheSameHooksAndKeepsThePose) {
    SceneObject& source = Tree();
    // Made just for its log; the object itself is not looked at.
    BuildFromDescription(source);
    auto slowLog = Hooks::log;
    Hooks::log.clear();
    SceneObject& copy = Instantiate(source, Vector3(4, 5, 6), math::Identity());
    EXPECT_EQ(Hooks::log, slowLog);
    EXPECT_EQ(copy.Name(), "Cell(Clone)");
    EXPECT_LT(glm::distance(copy.GetTransform().Position(), Vector3(4, 5, 6)), 1e-6f);
}

// References a copy cannot keep fail both ways alike, and leave nothing behind.
TEST_F(SceneCopyTest, ReferencesToPartsACopyLeavesOutFailAlike) {
    // One reference a copy cannot keep: set plants it in a fresh tree, and pointer is where the
    // error must place it. Indexes count described parts from zero, so Cell is object 0 and Child
    // object 1, and More is component 1 because CodeOnly is left out. The list case ends in refs/1
    // because the null before it takes position 0.
    struct Case {
        const char* what;
        std::function<void(SceneObject& root, Everything& e)> set;
        const char* pointer;
    };
    const Case cases[] = {
        {"an object's own plain transform",
         [](SceneObject& root, Everything& e) { e.any = Ref<Component>(root.FindChild("Child")->GetTransform()); },
         "/objects/0/components/1/fields/any/ref"},
        {"a code-only component, in a list",
         [](SceneObject& root, Everything& e) {
             e.refs = {Ref<Component>(), Ref<Component>(*root.GetComponent<CodeOnly>())};
         },
         "/objects/0/components/1/fields/refs/1/ref"},
        {"a child's own transform, from the child",
         [](SceneObject& root, Everything&) {
             SceneObject& child = *root.FindChild("Child");
             child.GetComponent<Everything>()->any = Ref<Component>(child.GetTransform());
         },
         "/objects/1/components/0/fields/any/ref"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject& root = Tree();
        c.set(root, *root.GetComponent<More>());
        // Counted after the tree is built and the bad reference is set, and anew for each case, so
        // the "Outside" objects left by earlier rounds do not matter. Any half-made part of a
        // failed copy raises the count.
        size_t live = Object::LiveCount();
        std::string slow, fast;
        try {
            BuildFromDescription(root);
        } catch (const AssetError& e) {
            slow = e.what();
        }
        EXPECT_EQ(Object::LiveCount(), live);
        try {
            CopyDirectly(root);
        } catch (const AssetError& e) {
            fast = e.what();
        }
        EXPECT_EQ(Object::LiveCount(), live);
        // Without this, two copies that both succeeded would leave two empty strings and pass as
        // equal.
        EXPECT_FALSE(slow.empty());
        EXPECT_EQ(fast, slow);
        EXPECT_NE(fast.find(c.pointer), std::string::npos) << fast;
        EXPECT_THROW(Instantiate(root), AssetError);
        EXPECT_TRUE(Hooks::log.empty());
        Runtime::DestroyImmediate(root);
    }
}

// Only the description can copy a component whose type name finds another type; the copier
// declines such a tree before making anything.
TEST_F(SceneCopyTest, ATypeWhoseNameFindsAnotherCopiesThroughItsDescription) {
    auto& root = SceneObject::Create("Claimed");
    root.AddComponent<Claimed>().n = 5;
    size_t live = Object::LiveCount();
    // Copy is called inside a batch, as CopyDirectly does it, but its null result is the expected
    // answer here, so that helper, which throws on null, cannot be used.
    Runtime::BeginBatch();
    EXPECT_EQ(SceneCopier::Copy(root, nullptr, root.Name()), nullptr);
    Runtime::EndBatch();
    EXPECT_EQ(Object::LiveCount(), live);
    // Instantiate has to cope with the refusal by going through the description. The name in it
    // finds Claimer, so the copy gets that type, and n = 5 arrives because both types register a
    // field called "n".
    SceneObject& copy = Instantiate(root);
    EXPECT_EQ(copy.GetComponent<Claimed>(), nullptr);
    ASSERT_NE(copy.GetComponent<Claimer>(), nullptr);
    EXPECT_EQ(copy.GetComponent<Claimer>()->n, 5);
}

TEST_F(SceneCopyTest, NaNsCopyBitForBitAsTheyReadBack) {
    auto& root = SceneObject::Create("NaN");
    auto& e = root.AddComponent<Everything>();
    e.f = std::numeric_limits<float>::quiet_NaN();
    e.v3 = Vector3(-std::numeric_limits<float>::quiet_NaN(), 0, 0);
    e.d = -std::numeric_limits<double>::quiet_NaN();
    auto* slow = BuildFromDescription(root).GetComponent<Everything>();
    auto* fast = CopyDirectly(root).GetComponent<Everything>();
    EXPECT_TRUE(std::isnan(fast->f));
    // The yardstick is the slow copy and not the source: whatever sign and payload a NaN has after
    // being written and read, the direct copy must have too. A plain comparison would fail even on
    // identical NaNs.
    EXPECT_TRUE(SameBits(fast->f, slow->f));
    EXPECT_TRUE(SameBits(fast->v3, slow->v3));
    EXPECT_TRUE(SameBits(fast->d, slow->d));
}

}  // namespace
