#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Camera;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

// The root of a tree of UI elements. A root overlay canvas covers the screen: its rect is
// the screen size divided by the scale factor, scaled back up so world units are pixels.
// A world canvas is placed and sized by its RectTransform like any object. Nested canvases
// draw and ray cast as part of their root. Screen-camera canvases are treated as overlays.
class Canvas : public Behaviour {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    float scaleFactor = 1.f;
    // World canvases are hit through this camera's rays (the main camera when unset).
    Ref<Camera> worldCamera;

    bool IsRootCanvas() const;
    Canvas& RootCanvas();
    bool IsWorldSpace() { return RootCanvas().renderMode == RenderMode::WorldSpace; }
    // The scaler's factor when the object has one, else scaleFactor.
    float EffectiveScaleFactor() const;
    Camera* EventCamera() const;

    // Root canvases on active objects, enabled, in scene order.
    static std::vector<Canvas*> RootCanvases();
    // Root canvases in ray cast order: overlays first, topmost (last drawn) first, then
    // world canvases nearest the camera first for this screen point.
    static std::vector<Canvas*> InRaycastOrder(Vector2 screenPoint);

    // Called by the RectTransform of the canvas's own object before reading its layout.
    void DriveRect(RectTransform& rect) const;
};

enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

// Picks the canvas scale factor from the screen size.
class CanvasScaler : public Behaviour {
public:
    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1.f;
    Vector2 referenceResolution{800.f, 600.f};
    // 0 matches the width, 1 the height, between blends them in log space.
    float matchWidthOrHeight = 0.f;

    float ComputeScaleFactor() const;
};

}  // namespace engine
