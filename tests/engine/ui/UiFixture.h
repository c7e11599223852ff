/*
 * Builds a small UI scene for tests, then lets them add rectangles and images to it and send
 * pointer input. The constructor sets the screen size before it creates the canvas and event
 * system, and tests parent their rectangles under Root() or another object. Tap presses and
 * releases through the event system, while FrontHit only raycasts and so triggers no click.
 */
#pragma once
#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace uitest {

// A 1000x2000 screen with one overlay canvas and an event system.
struct UiFixture : ::testing::Test {
    // Constructed before the constructor body runs, so the harness is in place when the first
    // scene object is created.
    engine::testing::Harness h;
    engine::Canvas* canvas = nullptr;
    engine::EventSystem* events = nullptr;

    UiFixture() {
        engine::Screen::Set(1000, 2000, 0);
        canvas = &AddCanvas("Canvas", 0);
        events = &engine::SceneObject::Create("EventSystem").AddComponent<engine::EventSystem>();
    }
    engine::Canvas& AddCanvas(const std::string& name, int sortingOrder) {
        auto& rt = engine::RectTransform::Create(name);
        auto& c = rt.GetSceneObject().AddComponent<engine::Canvas>();
        c.sortingOrder = sortingOrder;
        return c;
    }
    static engine::RectTransform& MakeRect(const std::string& name, engine::SceneObject& parent, engine::Vector2 size,
                                       engine::Vector2 pos = {0, 0}) {
        auto& rt = engine::RectTransform::Create(name, &parent);
        rt.sizeDelta = size;
        rt.anchoredPosition = pos;
        return rt;
    }
    static engine::RectTransform& Full(const std::string& name, engine::SceneObject& parent) {
        auto& rt = engine::RectTransform::Create(name, &parent);
        rt.Stretch();
        return rt;
    }
    static engine::Image& ImageOn(engine::RectTransform& rt) { return rt.GetSceneObject().AddComponent<engine::Image>(); }
    engine::SceneObject& Root() { return canvas->GetSceneObject(); }
    void Tap(engine::Vector2 at) { Tap(at, at); }
    // Both calls use pointer 0 and no move is sent between them, even when the two points differ.
    void Tap(engine::Vector2 down, engine::Vector2 up) {
        events->PointerDown(0, down);
        events->PointerUp(0, up);
    }
    std::string FrontHit(engine::Vector2 at) {
        // The first hit counts as the front one; an empty string means nothing was hit.
        auto hits = engine::EventSystem::RaycastAll(at);
        return hits.empty() ? "" : hits.front().gameObject->Name();
    }
};

}  // namespace uitest
