/*
 * Finds which canvas heads each tree, fits screen-space roots to the screen and orders roots for
 * hit testing. An active, enabled canvas on any ancestor makes a canvas nested, and nested ones
 * are neither driven nor listed. The scale factor, from an enabled scaler or else the canvas's own
 * field, divides the rect's size and multiplies its scale, so the two cancel out to the screen
 * size in pixels.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Find.h"
#include "engine/core/Screen.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

namespace engine {

static const auto regCanvas = reflect::Register<Canvas, Behaviour>("engine.Canvas")
                                  .Field("renderMode", &Canvas::renderMode)
                                  .Field("sortingOrder", &Canvas::sortingOrder)
                                  .Field("scaleFactor", &Canvas::scaleFactor)
                                  .Field("worldCamera", &Canvas::worldCamera);
static const auto regScaler = reflect::Register<CanvasScaler, Behaviour>("engine.CanvasScaler")
                                  .Field("uiScaleMode", &CanvasScaler::uiScaleMode)
                                  .Field("scaleFactor", &CanvasScaler::scaleFactor)
                                  .Field("referenceResolution", &CanvasScaler::referenceResolution)
                                  .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);

bool Canvas::IsRootCanvas() const {
    for (SceneObject* o = GetSceneObject().Parent(); o; o = o->Parent())
        if (auto* c = o->GetComponent<Canvas>(); c && c->IsActiveAndEnabled()) return false;
    return true;
}

// The walk goes on past the first match, so the outermost active canvas wins; with none above, the
// canvas returns itself.
Canvas& Canvas::RootCanvas() {
    Canvas* root = this;
    for (SceneObject* o = GetSceneObject().Parent(); o; o = o->Parent())
        if (auto* c = o->GetComponent<Canvas>(); c && c->IsActiveAndEnabled()) root = c;
    return *root;
}

float Canvas::EffectiveScaleFactor() const {
    if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->IsEnabled()) return scaler->ComputeScaleFactor();
    return scaleFactor > 0 ? scaleFactor : 1.f;
}

Camera* Canvas::EventCamera() const { return worldCamera ? worldCamera.Get() : Camera::Main(); }

void Canvas::DriveRect(RectTransform& rect) const {
    if (renderMode == RenderMode::WorldSpace || !IsEnabled() || !IsRootCanvas()) return;
    float scale = EffectiveScaleFactor();
    Vector2 screen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    rect.anchorMin = rect.anchorMax = rect.pivot = Vector2(0.5f);
    // At 1920x1080 and scale 2 the rect is 960x540 units, centred on (960, 540) and scaled back up
    // to 1920x1080.
    rect.sizeDelta = screen / scale;
    rect.anchoredPosition = screen * 0.5f;
    if (rect.LocalScale() != Vector3(scale, scale, scale)) rect.SetLocalScale(Vector3(scale, scale, scale));
    if (rect.LocalRotation() != Quaternion(1, 0, 0, 0)) rect.SetLocalRotation(Quaternion(1, 0, 0, 0));
}

std::vector<Canvas*> Canvas::RootCanvases() {
    std::vector<Canvas*> out;
    for (Canvas* c : FindObjectsOfType<Canvas>())
        if (c->IsEnabled() && c->IsRootCanvas()) out.push_back(c);
    return out;
}

std::vector<Canvas*> Canvas::InRaycastOrder(Vector2 screenPoint) {
    std::vector<Canvas*> overlays, world;
    for (Canvas* c : RootCanvases()) (c->renderMode == RenderMode::WorldSpace ? world : overlays).push_back(c);
    // Later canvases of equal order draw on top, so they are hit first.
    std::reverse(overlays.begin(), overlays.end());
    // The sort must be stable to keep that reversal among equals: A, B, C with orders 0, 5, 0 come
    // out as B, C, A.
    std::stable_sort(overlays.begin(), overlays.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder > b->sortingOrder; });
    // Measures how far along the pointer's ray the canvas's position lies, not where the ray meets
    // its rect. Without a camera the canvas gets 1e30 and sorts last.
    auto distance = [&](Canvas* c) {
        Camera* cam = c->EventCamera();
        if (!cam) return 1e30f;
        Ray ray = cam->ScreenPointToRay(screenPoint);
        return glm::dot(c->GetTransform().Position() - ray.origin, ray.direction);
    };
    std::stable_sort(world.begin(), world.end(), [&](Canvas* a, Canvas* b) { return distance(a) < distance(b); });
    overlays.insert(overlays.end(), world.begin(), world.end());
    return overlays;
}

float CanvasScaler::ComputeScaleFactor() const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize || referenceResolution.x <= 0 || referenceResolution.y <= 0)
        return scaleFactor > 0 ? scaleFactor : 1.f;
    // Blending logarithms lets opposite ratios cancel: a screen twice as wide and half as tall
    // gives w = 1 and h = -1, so a match of 0.5 yields 1, where averaging the plain ratios would
    // yield 1.25.
    float w = std::log2(static_cast<float>(Screen::Width()) / referenceResolution.x);
    float h = std::log2(static_cast<float>(Screen::Height()) / referenceResolution.y);
    return std::pow(2.f, w + (h - w) * std::clamp(matchWidthOrHeight, 0.f, 1.f));
}

}  // namespace engine
