/*
 * Closes a banner and checks that it outlives the call by about a second: both refs are used after
 * the deletion, and the scene object is present at 0.9 seconds and gone, with its component, at
 * 1.1.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/testing/Harness.h"
#include "persistence/backend/EnvironmentChecker.h"

using namespace Velkor::Services;

namespace {

TEST(EnvironmentCheckerTest, CloseRemovesTheBannerOneSecondLater) {
    engine::testing::Harness h;
    auto& object = engine::SceneObject::Create("Banner", nullptr);
    auto banner = engine::Ref<EnvironmentCheckerBehaviour>::FromObject(&object.AddComponent<EnvironmentCheckerBehaviour>());
    auto objectRef = engine::Ref<engine::SceneObject>::FromObject(&object);
    banner.Get()->OnClose();  // no animator bound: the banner still goes
    h.Advance(0.9);
    EXPECT_NE(objectRef.Get(), nullptr);
    h.Advance(0.2);
    EXPECT_EQ(objectRef.Get(), nullptr);
    EXPECT_EQ(banner.Get(), nullptr);
}

}  // namespace
