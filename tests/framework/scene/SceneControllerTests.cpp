/*
 * Checks asynchronous scene loading through a scene controller: the loaded root is moved to the
 * asked position, optionally merged into the active scene, and then set up by its controller. A
 * test controller records each set-up in static fields, which the fixture's SetUp resets after
 * loading the main scene. Loads resolve during the frame step that follows the call.
 */
#include <gtest/gtest.h>

#include "engine/assets/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "engine/testing/Harness.h"
#include "framework/scene/ASceneController.h"

namespace scenetests {
struct RoomController : Velkor::Tools::ASceneController {
    static inline int inits = 0;
    // Static because the controller is created by the scene load, which gives the test no instance
    // to hold beforehand.
    static inline engine::Vector3 positionAtInit{};
    void InitScene() override {
        ++inits;
        positionAtInit = GetTransform().Position();
    }
};
// Runs during static initialisation, so the type is registered before a test loads the scene that
// needs it.
const auto reg = engine::reflect::Register<RoomController, Velkor::Tools::ASceneController>("Tests.Scene.RoomController");
}  // namespace scenetests

namespace {

using scenetests::RoomController;
using Velkor::Tools::ASceneController;

struct SceneLoad : ::testing::Test {
    engine::testing::Harness h;
    void SetUp() override {
        h.SetAssetsRoot(GOLF_TEST_DIR "/framework/scene/fixtures");
        ASSERT_TRUE(h.Load("Main"));
        RoomController::inits = 0;
    }
};

TEST_F(SceneLoad, TheSceneIsPlacedMergedAndSetUpByItsController) {
    for (bool merge : {true, false}) {
        SCOPED_TRACE(merge ? "merged" : "kept apart");
        // The test framework has already called this once; calling it again per round reloads the
        // main scene and zeroes the counter, so the second round does not inherit the first one's
        // scenes or count.
        SetUp();
        auto loading = ASceneController::LoadSceneAsync("Room", engine::Vector3(1.f, 2.f, 3.f), merge);
        EXPECT_TRUE(loading.IsPending());
        h.Step();
        ASSERT_TRUE(loading.IsResolved());
        engine::Transform* root = loading.Value();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->GetSceneObject().Name(), "RoomRoot");
        EXPECT_EQ(root->Position(), engine::Vector3(1.f, 2.f, 3.f));
        EXPECT_EQ(RoomController::inits, 1);
        EXPECT_EQ(RoomController::positionAtInit, engine::Vector3(1.f, 2.f, 3.f));  // placed before set-up
        const auto scenes = engine::SceneManager::LoadedScenes();
        ASSERT_EQ(scenes.size(), merge ? 1u : 2u);
        EXPECT_EQ(root->GetSceneObject().GetScene() == &engine::SceneManager::GetActiveScene(), merge);
    }
}

TEST_F(SceneLoad, ASecondCopyIsPlacedItselfAndAnEmptySceneResolvesNull) {
    auto first = ASceneController::LoadSceneAsync("Room", engine::Vector3(1.f, 0.f, 0.f), false);
    h.Step();
    // Both copies come from the same scene name. Finding the root by name alone could move the
    // first copy to x = 5 and leave the second unplaced.
    auto second = ASceneController::LoadSceneAsync("Room", engine::Vector3(5.f, 0.f, 0.f), false);
    h.Step();
    ASSERT_NE(first.Value(), nullptr);
    ASSERT_NE(second.Value(), nullptr);
    EXPECT_NE(first.Value(), second.Value());
    EXPECT_EQ(first.Value()->Position().x, 1.f);
    EXPECT_EQ(second.Value()->Position().x, 5.f);

    auto bare = ASceneController::LoadSceneAsync("Bare", false);
    h.Step();
    ASSERT_TRUE(bare.IsResolved());
    EXPECT_EQ(bare.Value(), nullptr);
}

}  // namespace
