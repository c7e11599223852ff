/*
 * Turns finger presses, moves and releases into calls on the UI objects under them. Each frame
 * FeedFingers passes the fingers to the current event system, which ray casts the canvases, picks
 * the press and drag targets on the way down, and keeps them in pointers_ until the release. Later
 * moves and the release go to those kept targets, not to whatever is then under the pointer. The
 * ray cast needs no event system, and the input module uses it through a hook to ask whether a
 * point is over the UI.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Find.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

static const auto reg = reflect::Register<EventSystem, Behaviour>("engine.EventSystem")
                            .Field("pixelDragThreshold", &EventSystem::pixelDragThreshold);

namespace {
// Fingers become pointer events after the input module has applied this frame's touches.
void FeedFingers() {
    EventSystem* es = EventSystem::Current();
    if (!es) return;
    for (Finger* f : Input::GetFingers()) {
        // The order down, move, up matters: a finger that lands, slides and lifts within one frame
        // still gives a full press, starting where it touched.
        if (f->WentDown) es->PointerDown(f->Index, f->StartScreenPosition);
        if (f->IsDown && f->ScreenPosition != f->LastScreenPosition) es->PointerMove(f->Index, f->ScreenPosition);
        if (f->WentUp) es->PointerUp(f->Index, f->ScreenPosition);
    }
}
const int fingerSystem = Runtime::AddSystem(Phase::Input, FeedFingers, 10);
const bool overUiHook = [] {
    Input::SetOverUiTest([](Vector2 p) { return EventSystem::IsPointerOverUI(p); });
    return true;
}();
}  // namespace

EventSystem* EventSystem::Current() {
    for (EventSystem* es : FindObjectsOfType<EventSystem>())
        if (es->IsEnabled()) return es;
    return nullptr;
}

namespace {

// Where the pointer meets a graphic's plane; false when it misses the plane.
bool HitPoint(Canvas& canvas, Vector2 screen, RectTransform& rt, Vector3& hit, float& distance) {
    // Outside world space a canvas's world units are taken as screen pixels, so the screen point
    // is the hit itself and no camera is needed.
    if (canvas.renderMode != RenderMode::WorldSpace) {
        hit = {screen, 0.f};
        distance = 0.f;
        return true;
    }
    Camera* cam = canvas.EventCamera();
    if (!cam) return false;
    Ray ray = cam->ScreenPointToRay(screen);
    // The pose is synced before the normal and position are read, or the plane could come from an
    // outdated layout.
    rt.SyncPose();
    Vector3 normal = rt.TransformDirection({0, 0, 1});
    float denom = glm::dot(ray.direction, normal);
    // A ray almost parallel to the plane would divide by nearly zero, so it counts as a miss.
    if (std::abs(denom) < 1e-6f) return false;
    // Ray and plane: from z -10 looking along +z at a plane at z 0, the distance is 10 / 1 = 10. A
    // negative result means the plane lies behind the ray's origin.
    distance = glm::dot(rt.Position() - ray.origin, normal) / denom;
    if (distance < 0) return false;
    hit = ray.GetPoint(distance);
    return true;
}

bool InsideMasks(SceneObject& object, const Vector3& hit) {
    // The point must lie inside each enabled mask from the object itself up to the root, so one
    // mask that excludes it is enough to reject the hit.
    for (SceneObject* o = &object; o; o = o->Parent())
        for (RectMask2D* m : o->GetComponents<RectMask2D>()) {
            auto* rt = dynamic_cast<RectTransform*>(&o->GetTransform());
            if (!m->IsEnabled() || !rt) continue;
            Vector2 local = rt->WorldToLocal(hit);
            if (!rt->GetRect().Contains(local) && local != rt->GetRect().Max()) return false;
        }
    return true;
}

void CastCanvas(Canvas& canvas, Vector2 screen, std::vector<RaycastResult>& out) {
    auto graphics = canvas.GetSceneObject().GetComponentsInChildren<Graphic>();
    // Walked backwards so that graphics later in the hierarchy, drawn on top, come first in the
    // results.
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
        Graphic& g = **it;
        RectTransform* rt = g.GetRectTransform();
        if (!rt || !g.raycastTarget || !g.IsActiveAndEnabled()) continue;
        if (!CanvasGroup::AllowsRaycasts(g.GetSceneObject())) continue;
        Vector3 hit;
        float distance = 0;
        if (!HitPoint(canvas, screen, *rt, hit, distance)) continue;
        if (!g.HitsLocal(rt->WorldToLocal(hit)) || !InsideMasks(g.GetSceneObject(), hit)) continue;
        out.push_back({Ref<SceneObject>(g.GetSceneObject()), Ref<Graphic>(g), Ref<Canvas>(canvas), hit, distance});
    }
}

}  // namespace

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPoint) {
    std::vector<RaycastResult> out;
    // Results keep canvas order and are not sorted by distance afterwards.
    for (Canvas* canvas : Canvas::InRaycastOrder(screenPoint)) CastCanvas(*canvas, screenPoint, out);
    return out;
}

bool EventSystem::IsPointerOverUI(int pointerId) const {
    auto it = lastPosition_.find(pointerId);
    return it != lastPosition_.end() && IsPointerOverUI(it->second);
}

const PointerEventData* EventSystem::Pointer(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second;
}

static SceneObject* FrontHit(PointerEventData& e) {
    auto hits = EventSystem::RaycastAll(e.position);
    // With nothing hit, an empty result replaces the previous one, so a stale target is not kept.
    // The handler lookups accept the null object.
    e.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    return e.pointerCurrentRaycast.gameObject.Get();
}

void EventSystem::PointerDown(int pointerId, Vector2 position) {
    // A second press with an id still held ends the old one first, giving its targets their up and
    // end-drag calls but no click.
    if (auto it = pointers_.find(pointerId); it != pointers_.end()) CancelPointer(it->second);
    PointerEventData& e = pointers_[pointerId] = PointerEventData{};
    e.pointerId = pointerId;
    e.position = e.pressPosition = lastPosition_[pointerId] = position;
    SceneObject* hit = FrontHit(e);
    e.pointerPressRaycast = e.pointerCurrentRaycast;
    e.eligibleForClick = true;
    SceneObject* press = ExecuteHierarchy<IPointerDownHandler>(hit, [&](auto& h) { h.OnPointerDown(e); });
    // With no down handler up the chain, the click handler takes the press: pressing a label
    // inside a button makes the button the target. The release compares against this object.
    if (!press) press = GetEventHandler<IPointerClickHandler>(hit);
    e.pointerPress = press;
    e.pointerDrag = GetEventHandler<IDragHandler>(hit);
    Execute<IInitializePotentialDragHandler>(e.pointerDrag.Get(), [&](auto& h) { h.OnInitializePotentialDrag(e); });
}

void EventSystem::PointerMove(int pointerId, Vector2 position) {
    lastPosition_[pointerId] = position;
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) return;
    PointerEventData& e = it->second;
    // Taken before the position is overwritten, so it is the step since the last event.
    e.delta = position - e.position;
    e.position = position;
    FrontHit(e);
    SceneObject* drag = e.pointerDrag.Get();
    if (!drag) return;
    // Measured from the press position, not from the last move, so slow movement adds up: with a
    // threshold of 10, four 3-pixel moves in one direction reach 12 and start the drag.
    bool pastThreshold = glm::length(position - e.pressPosition) >= static_cast<float>(pixelDragThreshold);
    if (!e.dragging && (pastThreshold || !e.useDragThreshold)) {
        Execute<IBeginDragHandler>(drag, [&](auto& h) { h.OnBeginDrag(e); });
        // Set after the begin call, so OnBeginDrag still sees dragging as false. The same move
        // then goes on to send the first OnDrag.
        e.dragging = true;
        // A drag taken by something else (a scroll view under a button) ends the press.
        if (SceneObject* press = e.pointerPress.Get(); press && press != drag) {
            Execute<IPointerUpHandler>(press, [&](auto& h) { h.OnPointerUp(e); });
            e.eligibleForClick = false;
            e.pointerPress = nullptr;
        }
    }
    if (e.dragging) Execute<IDragHandler>(drag, [&](auto& h) { h.OnDrag(e); });
}

void EventSystem::PointerUp(int pointerId, Vector2 position) {
    // A release at a new position is first played as a move, so a drag gets its last step, or even
    // starts, before it ends.
    if (pointers_.count(pointerId) && pointers_[pointerId].position != position) PointerMove(pointerId, position);
    lastPosition_[pointerId] = position;
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) return;
    // The data is copied and its entry erased before any handler runs, so handlers find the
    // pointer already gone and can press the same id again without changing this event.
    PointerEventData e = it->second;
    pointers_.erase(it);
    SceneObject* hit = FrontHit(e);
    SceneObject* press = e.pointerPress.Get();
    Execute<IPointerUpHandler>(press, [&](auto& h) { h.OnPointerUp(e); });
    // A click needs the release to resolve to the object that took the press; sliding off a button
    // and letting go gives only the up call.
    if (press && e.eligibleForClick && press == GetEventHandler<IPointerClickHandler>(hit))
        Execute<IPointerClickHandler>(press, [&](auto& h) { h.OnPointerClick(e); });
    if (e.dragging) Execute<IEndDragHandler>(e.pointerDrag.Get(), [&](auto& h) { h.OnEndDrag(e); });
}

void EventSystem::CancelPointer(PointerEventData& e) {
    Execute<IPointerUpHandler>(e.pointerPress.Get(), [&](auto& h) { h.OnPointerUp(e); });
    if (e.dragging) Execute<IEndDragHandler>(e.pointerDrag.Get(), [&](auto& h) { h.OnEndDrag(e); });
}

void EventSystem::OnDisable() {
    // The map is emptied before the cancel calls, so handlers that ask for a pointer get null.
    auto pointers = std::move(pointers_);
    pointers_.clear();
    for (auto& [id, e] : pointers) CancelPointer(e);
}

}  // namespace engine
