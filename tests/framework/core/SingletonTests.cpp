/*
 * Exercises three ways of having one instance per type: a component that survives scene loads, a
 * plain object made on first use, and an asset read from file. Each test type passes itself to its
 * base as the template argument, which gives it its own static state. For the persistent kind, the
 * scene in which an instance is destroyed decides whether a later request makes a new one or gets
 * null. For assets, the folder searched first wins, and a default object stands in when no file is
 * found.
 */
#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Reflect.h"
#include "engine/testing/Harness.h"
#include "framework/singletons/AssetSingleton.h"
#include "framework/singletons/PersistentSingleton.h"
#include "framework/singletons/Singleton.h"

using namespace Velkor::Tools;
using engine::LogLevel;

namespace Tests::Singletons {

class Flow : public PersistentSingleton<Flow> {
public:
    void Awake() override { ++awakes; }
    // Static, so the count outlives the objects and has to be set back to zero for each test.
    static inline int awakes = 0;
};

class Collector : public Singleton<Collector> {
public:
    Collector() { ++made; }
    // Counts constructor runs, which would reveal a second instance even if nobody kept a pointer
    // to it.
    static inline int made = 0;
};

// Has a file in both folders, so `origin` tells which one was read.
class RootAndShell : public AssetSingleton<RootAndShell> {
public:
    std::string origin = "empty";
    int inits = 0;
    void OnInit() override { ++inits; }
};
// Has a file only in ShellData, the second place searched.
class ShellOnly : public AssetSingleton<ShellOnly> {
public:
    std::string origin = "empty";
    void OnInit() override {}
};
// Has no file, so `origin` keeps its default.
class Nowhere : public AssetSingleton<Nowhere> {
public:
    std::string origin = "empty";
    void OnInit() override {}
};

// Field ties the "origin" key of the JSON files to the member; without it the text would not reach
// the object. Collector is absent because nothing looks it up by name.
const int registered_ = [] {
    engine::reflect::Register<Flow, engine::Behaviour>("Tests.Singletons.Flow");
    engine::reflect::Register<RootAndShell, engine::Asset>("Tests.Singletons.RootAndShell").Field("origin", &RootAndShell::origin);
    engine::reflect::Register<ShellOnly, engine::Asset>("Tests.Singletons.ShellOnly").Field("origin", &ShellOnly::origin);
    engine::reflect::Register<Nowhere, engine::Asset>("Tests.Singletons.Nowhere").Field("origin", &Nowhere::origin);
    return 0;
}();

class PersistentSingletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        Flow::awakes = 0;
        // Objects made from here on belong to a scene of the build.
        engine::Runtime::SetActiveScene(engine::Runtime::AddScene("Level", 0));
    }
    engine::testing::Harness h;
};

TEST_F(PersistentSingletonTest, CreatesOnePersistentInstanceOnFirstUse) {
    Flow* flow = Flow::Instance();
    ASSERT_NE(flow, nullptr);
    // The object's name is a tilde and the full registered name, whereas the log line calls the
    // type just Flow.
    EXPECT_EQ(flow->GetSceneObject().Name(), "~Tests.Singletons.Flow");
    EXPECT_EQ(flow->GetSceneObject().GetScene(), &engine::Runtime::PersistentScene());
    EXPECT_EQ(Flow::awakes, 1);
    EXPECT_TRUE(h.ConsoleHas("[PersistentSingleton] An instance of Flow is needed in the scene, so "
                             "'~Tests.Singletons.Flow' was created with KeepAcrossSceneLoads.",
                             LogLevel::Info));
    // Cleared to show that later requests return the same instance without logging.
    h.ClearConsole();
    EXPECT_EQ(Flow::Instance(), flow);
    EXPECT_TRUE(h.Console().empty());
}

TEST_F(PersistentSingletonTest, UsesTheOneInTheSceneAndKeepsItAcrossLoads) {
    auto& placed = engine::SceneObject::Create("GameFlow").AddComponent<Flow>();
    EXPECT_EQ(Flow::Instance(), &placed);
    // Asking for the instance is what moved the object; it was created in the active scene
    // "Level".
    EXPECT_EQ(placed.GetSceneObject().GetScene(), &engine::Runtime::PersistentScene());
    EXPECT_TRUE(h.ConsoleHas("[PersistentSingleton] Using instance already created: GameFlow", LogLevel::Info));
}

TEST_F(PersistentSingletonTest, MoreThanOneIsAnErrorAndTheFirstIsUsed) {
    auto& first = engine::SceneObject::Create("A").AddComponent<Flow>();
    engine::SceneObject::Create("B").AddComponent<Flow>();
    EXPECT_EQ(Flow::Instance(), &first);
    EXPECT_TRUE(h.ConsoleHas("[PersistentSingleton] Something went really wrong  - there should never be more than 1 "
                             "singleton! Reopenning the scene might fix it.",
                             LogLevel::Error));
    // With duplicates the first is still returned but stays in its own scene, so it is not kept
    // across scene loads.
    EXPECT_NE(first.GetSceneObject().GetScene(), &engine::Runtime::PersistentScene());
}

TEST_F(PersistentSingletonTest, DestroyedInABuildSceneIsFoundOrCreatedAgain) {
    auto& placed = engine::SceneObject::Create("GameFlow").AddComponent<Flow>();
    Flow::SetInstance(&placed);  // in use without having been moved to the persistent scene
    // The object is still in "Level", a scene of the build, so its destruction counts as an
    // ordinary unload and the next request may create a new instance.
    engine::DestroyImmediate(placed.GetSceneObject());
    EXPECT_FALSE(Flow::ApplicationIsQuitting());
    Flow* again = Flow::Instance();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetSceneObject().Name(), "~Tests.Singletons.Flow");
}

TEST_F(PersistentSingletonTest, RefusedOnceQuittingOrOnceAPersistentInstanceIsDestroyed) {
    Flow* flow = Flow::Instance();
    // Instance() placed this object in the persistent scene, so destroying it is taken as the
    // application quitting, and requests from then on get null.
    engine::DestroyImmediate(flow->GetSceneObject());
    EXPECT_TRUE(Flow::ApplicationIsQuitting()) << "the persistent scene is not a scene of the build";
    h.ClearConsole();
    EXPECT_EQ(Flow::Instance(), nullptr);
    EXPECT_EQ(Flow::Instance(), nullptr);
    const std::string warning = "[PersistentSingleton] Instance 'Flow' already destroyed on application quit. "
                                "Won't create again - returning null.";
    ASSERT_EQ(h.Console().size(), 2u) << "a warning at every call";
    EXPECT_EQ(h.Console()[1].text, warning);
    EXPECT_EQ(h.Console()[1].level, LogLevel::Warning);

    engine::testing::Harness fresh;
    h.Quit();
    EXPECT_EQ(Flow::Instance(), nullptr);
}

TEST(SingletonTest, MadeOnceOnFirstUse) {
    engine::testing::Harness h;
    // The counter is static, so it is zeroed to count only what this test makes.
    Collector::made = 0;
    Collector& a = Collector::Instance();
    EXPECT_EQ(&Collector::Instance(), &a);
    EXPECT_EQ(Collector::made, 1);
}

class AssetSingletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() / ("asset-singleton-fixture-" + std::to_string(::getpid()));
        // Every test of the fixture uses the same folder within a process, so the files are
        // written anew each time.
        std::filesystem::remove_all(root_);
        Write("Resources/RootAndShell.json", "Tests.Singletons.RootAndShell", "root");
        Write("Resources/ShellData/RootAndShell.json", "Tests.Singletons.RootAndShell", "shell");
        Write("Resources/ShellData/ShellOnly.json", "Tests.Singletons.ShellOnly", "shell");
        h.SetAssetsRoot(root_.string());
    }
    // Writes, for example, {"type": "Tests.Singletons.ShellOnly", "fields": {"origin": "shell"}}.
    // Nothing is escaped, so the arguments must not contain quotes or backslashes.
    void Write(const std::string& path, const std::string& type, const std::string& origin) {
        std::filesystem::create_directories((root_ / path).parent_path());
        std::ofstream(root_ / path) << R"({"type": ")" << type << R"(", "fields": {"origin": ")" << origin << R"("}})";
    }
    engine::testing::Harness h;
    std::filesystem::path root_;
};

TEST_F(AssetSingletonTest, LoadOrderRootThenShellDataThenEmpty) {
    EXPECT_EQ(RootAndShell::Instance()->origin, "root");
    EXPECT_EQ(ShellOnly::Instance()->origin, "shell");
    // A missing file is no failure: the caller gets a default object and not null, and the next
    // line shows that it is kept.
    EXPECT_EQ(Nowhere::Instance()->origin, "empty");
    EXPECT_EQ(Nowhere::Instance(), Nowhere::Instance());
    // The name ends in ".asset" although the files read here end in ".json".
    EXPECT_EQ(RootAndShell::GetFilename(), "RootAndShell.asset");
}

TEST_F(AssetSingletonTest, OnInitRunsOncePerLoading) {
    // Creates the instance and runs OnInit; the two requests after it must find that object and
    // not initialise it again.
    RootAndShell::CreateCurrentInstance();
    RootAndShell::Instance();
    EXPECT_EQ(RootAndShell::Instance()->inits, 1);
}

}  // namespace Tests::Singletons
