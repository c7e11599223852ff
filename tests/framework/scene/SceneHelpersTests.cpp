/*
 * Checks the helpers for transforms, scene objects, components and rectangles: setters that change
 * single components, searches by name, walks over children, and actions that run later but end
 * with their component. Each test builds its own small hierarchy on the harness from the fixture,
 * and the timed tests move the clock by hand.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/testing/Harness.h"
#include "framework/scene/SceneHelpers.h"

using namespace engine;
using namespace Velkor::Tools;

namespace {

struct Host : Behaviour {};

struct SceneHelpersTest : ::testing::Test {
    engine::testing::Harness h;
};

TEST_F(SceneHelpersTest, PartialSettersKeepNaNComponents) {
    auto& parent = SceneObject::Create("parent");
    // The turned parent makes world and local values differ, so a setter that mixed up the two
    // spaces would show in the checks below.
    parent.GetTransform().SetEulerAngles({0, 90, 0});
    auto& child = SceneObject::Create("child", &parent);
    Transform& t = child.GetTransform();
    t.SetPosition({1, 2, 3});
    t.SetLocalEulerAngles({10, 20, 30});
    t.SetLocalScale({2, 3, 4});
    // kKeep is a NaN, which no real coordinate equals; since NaN does not even equal itself, it
    // can be recognised only by a NaN test and not by comparison.
    TransformUtils::SetPosition(t, kKeep, 5, kKeep);
    TransformUtils::SetLocalRotation(t, kKeep, 45, kKeep);
    TransformUtils::SetScale(t, kKeep, kKeep, 9);
    EXPECT_NEAR(t.Position().x, 1, 1e-4);
    EXPECT_NEAR(t.Position().y, 5, 1e-4);
    EXPECT_NEAR(t.Position().z, 3, 1e-4);
    auto e = t.LocalEulerAngles();
    EXPECT_NEAR(e.x, 10, 1e-3);
    EXPECT_NEAR(e.y, 45, 1e-3);
    EXPECT_NEAR(e.z, 30, 1e-3);
    EXPECT_EQ(t.LocalScale(), Vector3(2, 3, 9));
}

TEST_F(SceneHelpersTest, NameSearchesPreferShallowMatchesAndListInPreOrder) {
    auto& root = SceneObject::Create("x");
    auto& a = SceneObject::Create("a", &root);
    auto& deep = SceneObject::Create("x", &a);
    auto& b = SceneObject::Create("b", &root);
    auto& shallow = SceneObject::Create("target", &root);
    // This deeper match hangs under b, which was added before the shallow one. A depth-first
    // search would meet it first, so the expected result needs a search level by level.
    SceneObject::Create("target", &b);
    EXPECT_EQ(TransformUtils::FindChildWithName(root.GetTransform(), "x"), &root.GetTransform());
    EXPECT_EQ(TransformUtils::FindChildWithName(a.GetTransform(), "x"), &deep.GetTransform());
    EXPECT_EQ(TransformUtils::FindChildWithName(root.GetTransform(), "target"), &shallow.GetTransform());
    EXPECT_EQ(TransformUtils::FindChildWithName(root.GetTransform(), "none"), nullptr);
    // The list includes the starting object itself, and parents come before their descendants.
    auto all = TransformUtils::FindChildrenWithName(root.GetTransform(), "x");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], &root.GetTransform());
    EXPECT_EQ(SceneObjectExtensions::GetHierarchyName(deep), "x.a.x");
}

TEST_F(SceneHelpersTest, ForAllChildrenWalksASnapshot) {
    auto& root = SceneObject::Create("root");
    for (int i = 0; i < 3; ++i) SceneObject::Create("c", &root);
    int seen = 0;
    TransformUtils::ForAllChildren(root, [&](Transform& child) {
        ++seen;
        // Each callback removes a child from the list being walked. Indexing the live list would
        // go wrong: after the first removal, index 1 is already the third child, and only two
        // would be seen.
        DestroyImmediate(child.GetSceneObject());
    });
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(root.ChildCount(), 0u);
}

TEST_F(SceneHelpersTest, SceneObjectTestsAreNullSafe) {
    auto& o = SceneObject::Create("o");
    EXPECT_TRUE(SceneObjectExtensions::IsSceneObject(&o));
    o.SetHideFlags(61);
    EXPECT_FALSE(SceneObjectExtensions::IsSceneObject(&o));
    o.SetHideFlags(8);
    EXPECT_FALSE(SceneObjectExtensions::IsSceneObject(&o));
    EXPECT_FALSE(SceneObjectExtensions::IsSceneObject(nullptr));
    // Passes if it simply returns; there is no object whose state could be checked.
    SceneObjectExtensions::SetActiveIfNeeded(nullptr, true);
    SceneObjectExtensions::SetActiveIfNeeded(&o, false);
    EXPECT_FALSE(o.ActiveSelf());
}

TEST_F(SceneHelpersTest, DelayedAndConditionalActionsDieWithTheirComponent) {
    auto& host = SceneObject::Create("host").AddComponent<Host>();
    int now = 0, later = 0, waited = 0, orphan = 0;
    // A delay of 0 runs the action inside the call, with no frame step in between.
    ComponentExtensions::ExecuteWithDelay(host, 0, [&] { ++now; });
    EXPECT_EQ(now, 1);
    ComponentExtensions::ExecuteWithDelay(host, 0.5f, [&] { ++later; });
    bool ready = true;
    ComponentExtensions::Wait(host, [&] { return ready; }, [&] { ++waited; });
    EXPECT_EQ(waited, 1);  // already true: at once
    h.Advance(0.6);
    EXPECT_EQ(later, 1);

    auto& doomed = SceneObject::Create("doomed").AddComponent<Host>();
    ready = false;
    ComponentExtensions::ExecuteWithDelay(doomed, 0.5f, [&] { ++orphan; });
    ComponentExtensions::Wait(doomed, [&] { return ready; }, [&] { ++orphan; });
    Destroy(doomed.GetSceneObject());
    // Destroy is given a frame to take effect while both actions are still pending.
    h.Step(1);
    ready = true;
    // By now the 0.5 s delay has passed and the condition is true, so either action would have run
    // if it had outlived its component.
    h.Advance(1.0);
    EXPECT_EQ(orphan, 0);
}

TEST_F(SceneHelpersTest, ValueHelpers) {
    struct Case {
        Vector2 v;
        float angle;
    } angles[] = {{{0, 1}, 90}, {{-1, 0}, 180}, {{1, 0}, 0}};
    // Angles are in degrees, counter-clockwise from the positive x axis.
    for (auto& c : angles) EXPECT_NEAR(TransformUtils::ToAngle(c.v), c.angle, 1e-4);
    auto& rect = RectTransform::Create("r");
    rect.sizeDelta = {200, 100};
    // The width ratio is 0.5 and the height ratio 1: FIT scales by the smaller to 100 x 50, while
    // COVER scales by the larger and leaves 200 x 100. The size is set again in between because
    // Rescale writes to it.
    TransformUtils::Rescale(rect, 100, 100, RESCALE_MODE::FIT);
    EXPECT_EQ(rect.sizeDelta, Vector2(100, 50));
    rect.sizeDelta = {200, 100};
    TransformUtils::Rescale(rect, 100, 100, RESCALE_MODE::COVER);
    EXPECT_EQ(rect.sizeDelta, Vector2(200, 100));
    EXPECT_FALSE(OpenURL::CanOpenURL("https://example.invalid"));
}

}  // namespace
