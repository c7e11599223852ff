#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Rect.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class RectTransform;

// Elastic movement is treated as clamped: content never rests past its edges.
enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

// Moves its content inside the viewport by drags, with inertia after release.
// Normalized positions run 0..1: 0 is the left (or bottom) edge of the content in view.
class ScrollRect : public Behaviour, public IInitializePotentialDragHandler, public IBeginDragHandler,
                   public IDragHandler, public IEndDragHandler {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // this rect when unset
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Clamped;
    bool inertia = true;
    // Share of the speed kept after one second.
    float decelerationRate = 0.135f;
    UiEvent<Vector2> onValueChanged;
    Vector2 velocity{0.f};

    Vector2 NormalizedPosition();
    void SetNormalizedPosition(Vector2 value);
    float HorizontalNormalizedPosition() { return NormalizedPosition().x; }
    float VerticalNormalizedPosition() { return NormalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition({v, NormalizedPosition().y}); }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition({NormalizedPosition().x, v}); }
    void StopMovement() { velocity = Vector2(0.f); }

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void LateUpdate() override;

private:
    RectTransform& View();
    Vector2 PointerLocal(Vector2 screen);
    // Moves the content by `delta` in viewport units, within the limits of the movement type.
    void MoveContent(Vector2 delta);
    bool dragging_ = false;
    Vector2 pointerStart_{0.f};
    Vector2 contentStart_{0.f};
    Vector2 lastPosition_{0.f};
};

}  // namespace engine
