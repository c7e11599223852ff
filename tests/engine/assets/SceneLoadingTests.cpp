/*
 * Loads scenes, templates and assets from JSON files and checks the live objects that result, then
 * does the same for copies made by Instantiate and for types looked up by name. The registrations
 * run before the tests and give the data its type names; the fixture points the harness at the
 * fixture folder, and tests pick out loaded components by their label. Two tests switch to a
 * temporary folder of files they write themselves, to provoke errors. The Awake order is kept in a
 * static list, so the fixture empties it before each test.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "engine/assets/AssetFaults.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneManager.h"
#include "engine/assets/Template.h"
#include "engine/core/Find.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace enginetest {

// A nested value that is not an Object: its Describe template is all reflection needs to read it
// as the "curve" member of a Tuning.
struct Point {
    float time = 0, value = 0;
    template <class D>
    static void Describe(D& d) {
        d.Field("time", &Point::time);
        d.Field("value", &Point::value);
    }
};

// Covers the field kinds an asset file may hold: a number, a list, a colour and a nested struct.
class Tuning : public Asset {
public:
    float speed = 1;
    std::vector<std::string> names;
    Color tint;
    Point curve;
};

// Carries one reference of each kind a scene file can spell: to an object, to another component
// and to an asset. The label identifies an instance, since Find looks components up by it.
class Linker : public Behaviour {
public:
    std::string label;
    Ref<SceneObject> target;
    Ref<Linker> other;
    Ref<Tuning> tuning;
    // Counts per instance, which shows a hook that ran twice or not at all; awakeOrder runs across
    // instances and shows the sequence.
    int awakes = 0;
    static inline std::vector<std::string> awakeOrder;
    void Awake() override {
        ++awakes;
        awakeOrder.push_back(label);
    }
    // Registered as a method so that the reflection test can call it by name with a text argument.
    void Say(std::string text) { label = text; }
};

const auto tuningReg = reflect::Register<Tuning, Asset>("enginetest.Tuning")
                           .Field("speed", &Tuning::speed)
                           .Field("names", &Tuning::names)
                           .Field("tint", &Tuning::tint)
                           .Field("curve", &Tuning::curve);
const auto linkerReg = reflect::Register<Linker, Behaviour>("enginetest.Linker")
                           .Field("label", &Linker::label)
                           .Field("target", &Linker::target)
                           .Field("other", &Linker::other)
                           .Field("tuning", &Linker::tuning)
                           .Method("Say", &Linker::Say);

}  // namespace enginetest

namespace {
using enginetest::Linker;
namespace fs = std::filesystem;

// Counts by visiting each object. The malformed-file test takes the number before and after a
// failed load to see that no part of the scene stays behind.
size_t SceneObjects() {
    size_t n = 0;
    Runtime::ForEachObject([&](SceneObject&) { ++n; });
    return n;
}

struct SceneLoadingTest : ::testing::Test {
    engine::testing::Harness h;
    SceneLoadingTest() {
        // The macro has to expand to a string literal, because it is joined to the path by literal
        // concatenation.
        h.SetAssetsRoot(GOLF_TEST_DIR "/engine/fixtures");
        Linker::awakeOrder.clear();
    }
    // Passes true so that inactive objects are searched as well. Returns the first match or null,
    // and a copy has the same label as its source, so look things up before copying them.
    Linker* Find(const std::string& label) {
        for (auto* l : FindObjectsOfType<Linker>(true))
            if (l->label == label) return l;
        return nullptr;
    }
};

TEST_F(SceneLoadingTest, LoadsObjectsComponentsReferencesAndNestedTemplates) {
    // The console is tested for being empty first, as back() on an empty container is undefined.
    ASSERT_TRUE(h.Load("Course")) << (h.Console().empty() ? "" : h.Console().back().text);
    Linker* root = Find("root");
    ASSERT_NE(root, nullptr);
    SceneObject& rootObj = root->GetSceneObject();
    EXPECT_EQ(rootObj.Layer(), 3);
    EXPECT_NEAR(rootObj.GetTransform().LocalEulerAngles().y, 90.f, 1e-3);
    EXPECT_EQ(root->target->Name(), "Level");
    ASSERT_TRUE(root->tuning);
    EXPECT_FLOAT_EQ(root->tuning->speed, 2.5f);
    EXPECT_EQ(root->tuning->names, (std::vector<std::string>{"a", "b"}));
    // An alpha of 128 out of 255, about 0.502, so the expected value is a byte scaled to the range
    // 0 to 1.
    EXPECT_NEAR(root->tuning->tint.a, 128 / 255.f, 1e-6);
    EXPECT_FLOAT_EQ(root->tuning->curve.value, 3.f);

    Linker* level = Find("level");
    Linker* hole = Find("overridden");  // the instance's override replaced "hole"
    Linker* cup = Find("cup");
    ASSERT_TRUE(level && hole && cup);
    // These references cross template borders: level points at the cup inside the hole's instance,
    // and cup points back at the hole's component. Each has to arrive at the instance in this
    // scene.
    EXPECT_EQ(level->target.Get(), &cup->GetSceneObject());
    EXPECT_EQ(level->other.Get(), cup);
    EXPECT_EQ(cup->other.Get(), hole);
    // The template calls itself "Hole", as the template test below shows, so this name belongs to
    // the instance.
    EXPECT_EQ(hole->GetSceneObject().Name(), "Hole A");
    EXPECT_EQ(hole->GetSceneObject().Tag(), "HoleVictory");
    EXPECT_NEAR(hole->GetSceneObject().GetTransform().LocalPosition().x, 4.f, 1e-6);
    // Hierarchy order of Awake; the inactive object waits for activation.
    EXPECT_EQ(Linker::awakeOrder, (std::vector<std::string>{"root", "level", "overridden", "cup"}));
    // The inactive object is the one whose label is empty, which is why an empty text finds it.
    EXPECT_EQ(Find("")->awakes, 0);
}

TEST_F(SceneLoadingTest, MalformedFilesNameTheFileThePointerAndTheExpectation) {
    // Each document has one fault, and the message gives the pointer to it, counted from zero:
    // /objects/1/overrides/1 is the second override of the second object. Messages without the
    // file name check the rest alone. The unknown members "aa" and "zz" sort before and after
    // "label", so one is met before a valid field and the other after it.
    struct Case {
        const char* doc;
        const char* message;
    } cases[] = {
        {R"({"objects": {}})", "Scenes/Bad.json: /objects: expected an array of objects"},
        {R"({"objects": [{"id": 1, "layer": "x"}]})", "Scenes/Bad.json: /objects/0/layer: expected a layer 0-31"},
        {R"({"objects": [{"id": 1, "components": [{"type": "Nope"}]}]})",
         "/objects/0/components/0/type: expected a registered component type (got \"Nope\")"},
        {R"({"objects": [{"id": 1, "components": [{"type": "enginetest.Linker", "fields": {"label": 5}}]}]})",
         "/objects/0/components/0/fields/label: expected a string"},
        {R"({"objects": [{"id": 1, "components": [{"type": "enginetest.Linker", "fields": {"target": {"ref": 9}}}]}]})",
         "/objects/0/components/0/fields/target/ref: expected the id of an object or component in this file"},
        {R"({"objects": [{"id": 1, "components": [{"type": "enginetest.Linker", "fields": {"speed": 1}}]}]})",
         "/objects/0/components/0/fields/speed: expected a field of enginetest.Linker"},
        {R"({"objects": [{"id": 1, "parent": 2}]})", "/objects/0/parent: expected the id of an object listed earlier"},
        {R"({"objects": [{"id": 1, "transform": {"position": [1, "a", 3]}}]})",
         "/objects/0/transform/position/1: expected a number"},
        {R"({"objects": [{"id": 1, "template": "Prefabs/Loop"}]})", "expected templates nested less than 32 deep"},
        // Later objects, components and members, and template overrides, spell their own steps.
        {R"({"objects": [{"id": 1}, {"id": 2, "parent": 1, "components": [{"type": "enginetest.Linker", "id": 3},
             {"type": "enginetest.Linker", "id": 3}]}]})",
         "/objects/1/components/1/id: expected an integer id not used before in this file"},
        {R"({"objects": [{"id": 1, "components": [{"type": "enginetest.Linker", "enabled": 1}]}]})",
         "/objects/0/components/0/enabled: expected a boolean"},
        {R"({"objects": [{"id": 1, "components": [{"type": "enginetest.Linker", "fields": {"label": "a", "zz": 1}}]}]})",
         "/objects/0/components/0/fields/zz: expected a field of enginetest.Linker"},
        {R"({"objects": [{"id": 1, "components": [{"type": "enginetest.Linker", "fields": {"aa": 1, "label": "a"}}]}]})",
         "/objects/0/components/0/fields/aa: expected a field of enginetest.Linker"},
        {R"({"objects": [{"id": 1}, {"id": 2, "transform": {"rotation": [0, 0]}}]})",
         "/objects/1/transform/rotation: expected 3 Euler angles or a quaternion [x, y, z, w]"},
        {R"({"objects": [{"id": 1}, {"id": 5, "template": "Prefabs/Hole", "overrides": [{"id": 2, "fields": {}},
             {"id": 4, "fields": {"label": 7}}]}]})",
         "Scenes/Bad.json: /objects/1/overrides/1/fields/label: expected a string"},
        {R"({"objects": [{"id": 5, "template": "Prefabs/Hole", "overrides": [{"id": 9}]}]})",
         "/objects/0/overrides/0/id: expected the id of an object or component in the template"},
        {R"({"objects": [)", "Scenes/Bad.json: not valid JSON"},
    };
    // The process id keeps test runs that go on at the same time from writing into each other's
    // folder.
    fs::path tmp = fs::temp_directory_path() / ("golf-bad-scenes-" + std::to_string(::getpid()));
    fs::create_directories(tmp / "Scenes");
    // The cases that name Prefabs/Hole and Prefabs/Loop need these templates under the new root,
    // or they would fail for want of a file and not for the fault they test.
    fs::copy(GOLF_TEST_DIR "/engine/fixtures/Prefabs", tmp / "Prefabs");
    h.SetAssetsRoot(tmp.string());
    for (auto& c : cases) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the load opens the file. Opening it again also cuts off the previous case's text.
        std::ofstream(tmp / "Scenes" / "Bad.json") << c.doc;
        // Keeps an error from an earlier case from satisfying this one, as several cases expect
        // similar text.
        h.ClearConsole();
        size_t before = SceneObjects();
        EXPECT_FALSE(h.Load("Bad")) << c.doc;
        EXPECT_TRUE(h.ConsoleHas(c.message, LogLevel::Error))
            << c.doc << "\n got: " << (h.Console().empty() ? "" : h.Console().back().text);
        EXPECT_EQ(SceneObjects(), before) << "half-built objects left behind for " << c.doc;
    }
    fs::remove_all(tmp);
}

// Names from the command line or from data stay inside the Scenes folder (a template beside
// it no longer loads as a scene), a load that fails where no caller hears it is counted so
// the app can tell a start-up went wrong, and a parse error does not quote the file back.
TEST_F(SceneLoadingTest, SceneNamesStayInTheScenesFolderAndUnheardFailuresAreCounted) {
    // A step up, an absolute path, a step up in the middle, an empty name and a leading "./". The
    // last would still end inside the folder, but is refused as well.
    for (const char* name : {"../Prefabs/Hole", "/etc/passwd", "a/../../x", "", "./Course"}) {
        EXPECT_FALSE(SceneManager::IsSceneName(name)) << name;
        EXPECT_FALSE(SceneManager::SceneExists(name)) << name;
        EXPECT_THROW(SceneManager::LoadSceneNow(name), AssetError) << name;
    }
    // A plain subfolder is allowed; a slash alone does not make a name bad.
    EXPECT_TRUE(SceneManager::IsSceneName("Levels/Course"));
    EXPECT_EQ(AssetFaults::Count(), 0u) << "a caller that hears the fault reports it itself";

    EXPECT_FALSE(SceneManager::LoadScene("../Prefabs/Hole"));
    // Together with the refused LoadScene above, this makes the two counted faults. The count is
    // read after a step, which gives the asynchronous load a frame to fail in.
    SceneManager::LoadSceneAsync("Missing", false, nullptr);
    h.Step(1);
    EXPECT_EQ(AssetFaults::Count(), 2u);
    // The first fault is the one kept: the refused name, not the missing scene that came after it.
    EXPECT_NE(AssetFaults::First().find("not a scene name"), std::string::npos) << AssetFaults::First();

    fs::path tmp = fs::temp_directory_path() / ("golf-long-scene-" + std::to_string(::getpid()));
    fs::create_directories(tmp / "Scenes");
    // The text is never closed, so the parser fails at the end of the file with the whole
    // 100000-character string as its last token. nlohmann's own message quotes that token, hence
    // the limit of 400 below.
    std::ofstream(tmp / "Scenes" / "Long.json") << "{\"objects\": [{\"name\": \"" << std::string(100000, 'x');
    h.SetAssetsRoot(tmp.string());
    try {
        SceneManager::LoadSceneNow("Long");
        ADD_FAILURE() << "an unterminated scene loaded";
    } catch (const AssetError& e) {
        EXPECT_LT(std::string(e.what()).size(), 400u);
    }
    fs::remove_all(tmp);
}

TEST_F(SceneLoadingTest, InstantiateCopiesATreeAndRemapsInnerReferences) {
    ASSERT_TRUE(h.Load("Course"));
    // Looked up before the copy is made, because the copy's components have the same labels and
    // Find could return either.
    Linker* cup = Find("cup");
    SceneObject& hole = Find("overridden")->GetSceneObject();
    Ref<SceneObject> outside(Find("root")->GetSceneObject());
    Find("overridden")->target = outside;  // a reference that leaves the copied tree
    // The copy gets no parent, and its position from Position() must still match the original's,
    // which is compared at the end.
    SceneObject& copy = Instantiate(hole, nullptr, true);
    auto* copyHole = copy.GetComponent<Linker>();
    auto* copyCup = copy.FindChild("Cup")->GetComponent<Linker>();
    ASSERT_TRUE(copyHole && copyCup);
    EXPECT_NE(copyCup, cup);
    EXPECT_EQ(copyCup->other.Get(), copyHole);         // inner: points into the copy
    EXPECT_EQ(copyHole->target.Get(), outside.Get());  // outer: still the original
    EXPECT_EQ(copyHole->awakes, 1);                    // hooks ran inside Instantiate
    EXPECT_EQ(copy.Name(), "Hole A(Clone)");
    auto p = copy.GetTransform().Position();
    auto q = hole.GetTransform().Position();
    EXPECT_NEAR(glm::distance(p, q), 0.f, 1e-4);
}

TEST_F(SceneLoadingTest, InstantiateATemplateAtAPoseRunsHooksWithThePoseInPlace) {
    // LoadAsset returns a general asset pointer. The cast gives null for a missing asset as well
    // as for one of another type, and the assertion catches both.
    auto* tmpl = dynamic_cast<Template*>(Resources::LoadAsset("Prefabs/Hole", reflect::Of<Template>()));
    ASSERT_NE(tmpl, nullptr);
    SceneObject& a = Instantiate(*tmpl, Vector3(5, 0, 0), math::Identity());
    SceneObject& b = Instantiate(*tmpl, Vector3(-5, 0, 0), math::Identity());
    EXPECT_EQ(a.Name(), "Hole");
    EXPECT_NEAR(a.GetTransform().Position().x, 5.f, 1e-6);
    // The pose is given for the root, and the cup below it has to follow to x = -5.
    EXPECT_NEAR(b.FindChild("Cup")->GetTransform().Position().x, -5.f, 1e-6);
    // Each instance refers to its own parts. Equal targets would mean that the two share an
    // object.
    EXPECT_NE(a.GetComponent<Linker>()->target.Get(), b.GetComponent<Linker>()->target.Get());
}

TEST_F(SceneLoadingTest, SceneLoadsReplaceScenesAndLoadsInsideAFrameWaitForItsEnd) {
    ASSERT_TRUE(h.Load("Course"));
    struct Loader : Behaviour {
        void Update() override {
            // Asks once; the flag stops a later frame from asking for the load again.
            if (!asked) SceneManager::LoadScene("Empty");
            asked = true;
            // Writes to this object after the load was requested, which needs it to stay alive
            // until the frame is over.
            stillHere = true;
        }
        bool asked = false, stillHere = false;
    };
    auto& loader = SceneObject::Create("loader").AddComponent<Loader>();
    // Tells after the step whether the object still exists. The plain reference dangles once the
    // scene is unloaded and must not be used then.
    Ref<Loader> ref(loader);
    h.Step(1);
    EXPECT_FALSE(ref);  // its scene was unloaded at the end of the frame
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "Empty");
    EXPECT_EQ(Find("root"), nullptr);
}

TEST_F(SceneLoadingTest, ResourcesCacheAndMissingAssetsAreNull) {
    auto* a = Resources::Load<enginetest::Tuning>("Settings/Tuning");
    auto* b = Resources::Load<enginetest::Tuning>("Settings/Tuning");
    // Checked first, since two failed loads would both be null and pass as the same pointer.
    EXPECT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(Resources::Load<enginetest::Tuning>("Settings/Missing"), nullptr);
    EXPECT_EQ(Resources::Load<Template>("Settings/Tuning"), nullptr);  // wrong type reads as absent
}

TEST_F(SceneLoadingTest, ReflectionFindsTypesByNameAndCallsMethods) {
    // One type under three spellings: the registered name with a dot, the C++ form with "::" and
    // the bare class name. Each must lead to the same type object, as the pointers are compared.
    EXPECT_EQ(reflect::Find("enginetest.Linker"), reflect::Of<Linker>());
    EXPECT_EQ(reflect::Find("enginetest::Linker"), reflect::Of<Linker>());
    EXPECT_EQ(reflect::Find("Linker"), reflect::Of<Linker>());
    EXPECT_EQ(reflect::Find("Nope"), nullptr);
    auto subclasses = reflect::SubclassesOf(*reflect::Of<Behaviour>());
    EXPECT_NE(std::find(subclasses.begin(), subclasses.end(), reflect::Of<Linker>()), subclasses.end());
    auto& l = SceneObject::Create("x").AddComponent<Linker>();
    EXPECT_TRUE(reflect::Invoke(l, "Say", "hello"));
    EXPECT_EQ(l.label, "hello");
    // An unknown method is reported by the result, so callers have to look at it to notice a
    // misspelt name.
    EXPECT_FALSE(reflect::Invoke(l, "Shout", "hello"));
    // Both the dots and the "+" of a nested type count as separators, so what is left is the part
    // after the last of them.
    EXPECT_EQ(reflect::SimpleName("Velkor.Services.Outer+Inner"), "Inner");
}

}  // namespace
