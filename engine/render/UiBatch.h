#pragma once
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Rect.h"

namespace engine {

class Texture;
class Material;

// One textured quad of UI. Corners go bottom-left, top-left, top-right, bottom-right.
// On a screen overlay canvas they are pixels with the origin at the bottom-left of the
// screen (z ignored); on a world canvas they are world positions.
// The pointers are borrowed for the frame: the UI fills the batch each frame and the
// renderer draws it the same frame, so nothing outlives its owner.
struct UiQuad {
    Vector3 corners[4];
    Rect uv{0, 0, 1, 1};
    Color color = Color::White();
    const Texture* texture = nullptr;    // null draws white
    const Material* material = nullptr;  // null uses the "ui" shader
    std::optional<Rect> clip;            // screen pixels; fragments outside are dropped
};

// The quads of one canvas, in draw order (later quads on top).
struct UiCanvasBatch {
    bool worldSpace = false;
    int sortingOrder = 0;  // screen overlays draw lower first
    int layer = 5;         // world canvases are culled by the camera's mask like renderers
    std::vector<UiQuad> quads;
};

// The hand-off between the UI toolkit and the renderer. Each rendered frame the renderer
// clears the batch, runs the collectors (the UI toolkit registers one), then draws world
// canvases in each camera's 3D pass and screen overlays last, on top, sorted by
// sortingOrder (ties keep the order the canvases were added in).
class UiBatch {
public:
    static UiCanvasBatch& AddCanvas(bool worldSpace, int sortingOrder = 0, int layer = 5);
    static const std::deque<UiCanvasBatch>& Canvases();
    // Screen overlays sorted for drawing.
    static std::vector<const UiCanvasBatch*> Overlays();
    static void Clear();

    // Collectors survive static resets, like runtime systems: register them once.
    static int AddCollector(std::function<void()> collector);
    static void RemoveCollector(int id);
    // Clears and refills the batch (the renderer calls this once per frame); refills it
    // again when a collector grew a texture on the way.
    static void Collect();
};

}  // namespace engine
