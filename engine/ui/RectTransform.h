#pragma once
#include <array>
#include <string>

#include "engine/core/Transform.h"
#include "engine/render/Rect.h"

namespace engine {

class SceneObject;

// A transform laid out inside its parent's rectangle. The parent's rect, the anchors and
// the pivot decide the local position and size; the local position stays in step with
// anchoredPosition both ways (moving the transform directly moves the anchored position).
// On a screen overlay canvas world units are screen pixels, origin bottom-left.
class RectTransform : public Transform {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100.f, 100.f};
    Vector2 anchoredPosition{0.f, 0.f};

    // Creates a scene object that carries a RectTransform.
    static RectTransform& Create(std::string name, SceneObject* parent = nullptr);
    // Gives a fresh object a RectTransform in place of its plain Transform.
    static RectTransform& Ensure(SceneObject& object);

    // In local space: the pivot is at (0,0).
    Rect GetRect();
    Vector2 OffsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    Vector2 OffsetMax() const { return anchoredPosition + sizeDelta * (Vector2(1.f) - pivot); }
    // min = left/bottom edge, max = right/top edge, relative to the anchors.
    void SetOffsetMin(Vector2 value);
    void SetOffsetMax(Vector2 value);
    void SetSizeWithCurrentAnchors(int axis, float size);
    // Stretches over the whole parent rect.
    void Stretch();

    // Bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetWorldCorners();
    // The bounds of this rect's corners in `other`'s local space.
    Rect RectIn(RectTransform& other);
    // Brings the local positions of this rect, its parents and its children up to date.
    void ForceUpdateRectTransforms();
    // A world point in this rect's local space (z dropped).
    Vector2 WorldToLocal(const Vector3& world) { SyncPose(); return Vector2(InverseTransformPoint(world)); }

    RectTransform* ParentRect() const;
    // Updates this rect's local position (and its parents') from the layout fields.
    void SyncPose();

    // While one is alive nothing may change a rect's layout fields: each rect and pose is
    // then worked out once instead of once per graphic that asks (every glyph of a label
    // asks for its whole chain of parents). The UI batcher holds one while it collects.
    class LayoutPass {
    public:
        LayoutPass();
        ~LayoutPass();
        LayoutPass(const LayoutPass&) = delete;
        LayoutPass& operator=(const LayoutPass&) = delete;
    };

private:
    void Drive();
    Vector2 ParentSize();
    Vector2 AnchorReference();
    void SyncChildren();
    Vector2 applied_{0.f};
    bool appliedValid_ = false;
    uint64_t rectPass_ = 0;
    uint64_t posePass_ = 0;
    Rect rect_;
};

}  // namespace engine
