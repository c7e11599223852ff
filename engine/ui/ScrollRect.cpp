/*
 * Scrolls a content rect by dragging and lets it glide on after release. A press stops any glide,
 * the start of a drag records where pointer and content stand, and drag events move the content by
 * the pointer's total travel since the press. LateUpdate measures velocity during the drag and
 * spends it afterwards. Drags and glides go through MoveContent, which applies the limits;
 * SetNormalizedPosition places the content without them.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/RectTransform.h"

namespace engine {

static const auto reg = reflect::Register<ScrollRect, Behaviour>("engine.ScrollRect")
                            .Field("content", &ScrollRect::content)
                            .Field("viewport", &ScrollRect::viewport)
                            .Field("horizontal", &ScrollRect::horizontal)
                            .Field("vertical", &ScrollRect::vertical)
                            .Field("movementType", &ScrollRect::movementType)
                            .Field("inertia", &ScrollRect::inertia)
                            .Field("decelerationRate", &ScrollRect::decelerationRate);

RectTransform& ScrollRect::View() {
    // With no viewport set, a transform that is not a RectTransform makes this cast throw
    // std::bad_cast.
    return viewport ? *viewport : dynamic_cast<RectTransform&>(GetTransform());
}

Vector2 ScrollRect::PointerLocal(Vector2 screen) { return View().WorldToLocal(Vector3(screen, 0.f)); }

Vector2 ScrollRect::NormalizedPosition() {
    if (!content) return Vector2(0.f);
    Rect view = View().GetRect(), c = content->RectIn(View());
    Vector2 out(0.f);
    for (int axis = 0; axis < 2; ++axis) {
        // Content 300 wide in a view 100 wide hides 200; with its left edge 50 left of the view
        // the result is 50 / 200 = 0.25. Content that fits gives 0 and avoids the division.
        float hidden = c.Size()[axis] - view.Size()[axis];
        out[axis] = hidden > 0 ? (view.Min()[axis] - c.Min()[axis]) / hidden : 0.f;
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(Vector2 value) {
    if (!content) return;
    Rect view = View().GetRect(), c = content->RectIn(View());
    Vector2 delta(0.f);
    for (int axis = 0; axis < 2; ++axis) {
        float hidden = std::max(0.f, c.Size()[axis] - view.Size()[axis]);
        delta[axis] = (view.Min()[axis] - value[axis] * hidden) - c.Min()[axis];
    }
    content->anchoredPosition += delta;
    content->ForceUpdateRectTransforms();
    onValueChanged.Invoke(NormalizedPosition());
}

void ScrollRect::MoveContent(Vector2 delta) {
    if (!content) return;
    if (!horizontal) delta.x = 0;
    if (!vertical) delta.y = 0;
    if (movementType != MovementType::Unrestricted) {
        Rect view = View().GetRect(), c = content->RectIn(View());
        for (int axis = 0; axis < 2; ++axis) {
            float lo = c.Min()[axis] + delta[axis], size = c.Size()[axis], viewSize = view.Size()[axis];
            // Content smaller than the view rests at the top (or left) edge.
            float minLo = size > viewSize ? view.Max()[axis] - size : (axis == 1 ? view.Max()[axis] - size : view.Min()[axis]);
            // For a view from 0 to 100 and content 300 long, the low edge may run from -200 to 0;
            // asked for 20, it is put back to 0. Smaller content has equal limits, so it is
            // pinned.
            float maxLo = size > viewSize ? view.Min()[axis] : minLo;
            float clamped = std::clamp(lo, minLo, maxLo);
            if (clamped != lo) velocity[axis] = 0;
            delta[axis] += clamped - lo;
        }
    }
    if (delta == Vector2(0.f)) return;
    content->anchoredPosition += delta;
    content->ForceUpdateRectTransforms();
    onValueChanged.Invoke(NormalizedPosition());
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity = Vector2(0.f); }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!content) return;
    dragging_ = true;
    pointerStart_ = PointerLocal(e.pressPosition);
    contentStart_ = content->anchoredPosition;
    lastPosition_ = contentStart_;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || !content) return;
    // Measured from the drag's start, so content held at an edge moves again only when the pointer
    // has come back past where it stopped.
    Vector2 wanted = contentStart_ + (PointerLocal(e.position) - pointerStart_);
    MoveContent(wanted - content->anchoredPosition);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::LateUpdate() {
    if (!content) return;
    float dt = Time::UnscaledDeltaTime();
    if (dragging_) {
        if (inertia && dt > 0) velocity = (content->anchoredPosition - lastPosition_) / dt;
        lastPosition_ = content->anchoredPosition;
        return;
    }
    if (!inertia || velocity == Vector2(0.f) || dt <= 0) return;
    // The power makes slowing independent of frame rate: two steps of 0.5 s multiply by about
    // 0.367 each, 0.135 together.
    velocity *= std::pow(decelerationRate, dt);
    if (glm::length(velocity) < 1.f) velocity = Vector2(0.f);
    MoveContent(velocity * dt);
}

}  // namespace engine
