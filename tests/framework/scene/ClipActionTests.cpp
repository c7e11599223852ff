/*
 * Checks that a callback tied to an animator's current clip runs once after the clip's length, and
 * not at all if the animator's object is destroyed first.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/assets/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/testing/Harness.h"
#include "framework/scene/SceneHelpers.h"

namespace {

using Velkor::Tools::AnimationStateExtensions;

// A panel playing a looping 0.3 s clip.
struct PlayingPanel {
    engine::testing::Harness h;
    // A member only for its side effect: members initialise in declaration order, so the assets
    // root is set before the constructor body loads the controller.
    bool rooted = (h.SetAssetsRoot(GOLF_TEST_DIR "/framework/scene/fixtures"), true);
    engine::SceneObject& panel = engine::SceneObject::Create("Panel");
    engine::Animator& animator = panel.AddComponent<engine::Animator>();
    PlayingPanel() {
        animator.SetController(engine::Resources::Load<engine::RuntimeAnimatorController>("Anim/Blink"));
        h.Step();
    }
};

TEST(OnClipFinished, RunsOneClipLengthLaterOnlyWhileTheAnimatorLives) {
    for (bool destroyFirst : {false, true}) {
        SCOPED_TRACE(destroyFirst ? "destroyed" : "alive");
        PlayingPanel p;
        ASSERT_TRUE(AnimationStateExtensions::GetCurrentClipInfo(p.animator, 0).has_value());
        const float length = AnimationStateExtensions::GetCurrentClipInfo(p.animator, 0)->length;
        EXPECT_FLOAT_EQ(length, 0.3f);
        int calls = 0;
        AnimationStateExtensions::OnClipFinished(p.animator, [&] { ++calls; });
        if (destroyFirst) engine::DestroyImmediate(p.panel);
        // Advances 0.8 s, more than two loops of the 0.3 s clip, so a count of 1 also shows that
        // the callback does not repeat per loop.
        p.h.Advance(length + 0.5);
        EXPECT_EQ(calls, destroyFirst ? 0 : 1);
    }
}

}  // namespace
