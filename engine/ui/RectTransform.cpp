#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <optional>

#include "engine/core/SceneObject.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Canvas.h"

namespace engine {

static const auto reg = reflect::Register<RectTransform, Transform>("engine.RectTransform")
                            .Field("anchorMin", &RectTransform::anchorMin)
                            .Field("anchorMax", &RectTransform::anchorMax)
                            .Field("pivot", &RectTransform::pivot)
                            .Field("sizeDelta", &RectTransform::sizeDelta)
                            .Field("anchoredPosition", &RectTransform::anchoredPosition);

namespace {
// The layout pass in progress (0: none), and the last one handed out; never reset, so a
// rect's remembered pass can never match a later one by accident.
uint64_t gPass = 0;
uint64_t gLastPass = 0;
}  // namespace

RectTransform::LayoutPass::LayoutPass() { gPass = ++gLastPass; }
RectTransform::LayoutPass::~LayoutPass() { gPass = 0; }

RectTransform& RectTransform::Create(std::string name, SceneObject* parent) {
    return Ensure(SceneObject::Create(std::move(name), parent));
}

RectTransform& RectTransform::Ensure(SceneObject& object) {
    if (auto* rt = dynamic_cast<RectTransform*>(&object.GetTransform())) return *rt;
    auto& rt = static_cast<RectTransform&>(object.ReplaceTransform(std::make_unique<RectTransform>()));
    // Records the pose the layout gives, so a later direct move of the transform is seen as one.
    rt.SyncPose();
    return rt;
}

RectTransform* RectTransform::ParentRect() const { return dynamic_cast<RectTransform*>(Parent()); }

void RectTransform::Drive() {
    if (auto* canvas = GetComponent<Canvas>()) canvas->DriveRect(*this);
}

Vector2 RectTransform::ParentSize() {
    auto* p = ParentRect();
    return p ? p->GetRect().Size() : Vector2(0.f);
}

Rect RectTransform::GetRect() {
    if (gPass && rectPass_ == gPass) return rect_;
    Drive();
    Vector2 size = ParentSize() * (anchorMax - anchorMin) + sizeDelta;
    Rect rect{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    if (gPass) {
        rect_ = rect;
        rectPass_ = gPass;
    }
    return rect;
}

Vector2 RectTransform::AnchorReference() {
    auto* p = ParentRect();
    if (!p) return Vector2(0.f);
    Rect pr = p->GetRect();
    Vector2 anchor = anchorMin + (anchorMax - anchorMin) * pivot;
    return pr.Min() + anchor * pr.Size();
}

void RectTransform::SetOffsetMin(Vector2 value) {
    Vector2 offset = value - OffsetMin();
    sizeDelta -= offset;
    anchoredPosition += offset * (Vector2(1.f) - pivot);
}

void RectTransform::SetOffsetMax(Vector2 value) {
    Vector2 offset = value - OffsetMax();
    sizeDelta += offset;
    anchoredPosition += offset * pivot;
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    float parent = ParentSize()[axis];
    sizeDelta[axis] = size - parent * (anchorMax[axis] - anchorMin[axis]);
}

void RectTransform::Stretch() {
    anchorMin = Vector2(0.f);
    anchorMax = Vector2(1.f);
    sizeDelta = Vector2(0.f);
    anchoredPosition = Vector2(0.f);
}

void RectTransform::SyncPose() {
    if (gPass) {
        if (posePass_ == gPass) return;
        posePass_ = gPass;
    }
    if (auto* p = ParentRect()) p->SyncPose();
    Drive();
    Vector3 local = LocalPosition();
    // Whoever set the local position since the last sync (a tween, a reparent keeping the
    // world pose) moved the anchored position with it.
    if (appliedValid_ && Vector2(local) != applied_) anchoredPosition += Vector2(local) - applied_;
    Vector2 target = AnchorReference() + anchoredPosition;
    if (target != Vector2(local)) SetLocalPosition({target, local.z});
    applied_ = target;
    appliedValid_ = true;
}

void RectTransform::SyncChildren() {
    for (size_t i = 0; i < ChildCount(); ++i)
        if (auto* child = dynamic_cast<RectTransform*>(GetChild(i))) {
            child->SyncPose();
            child->SyncChildren();
        }
}

void RectTransform::ForceUpdateRectTransforms() {
    // Each node of the subtree asks for its whole chain of parents' rects and poses; inside
    // a pass each is worked out once (the sync moves rects, it never resizes one).
    std::optional<LayoutPass> pass;
    if (!gPass) pass.emplace();
    SyncPose();
    SyncChildren();
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() {
    SyncPose();
    Rect r = GetRect();
    return {TransformPoint({r.x, r.y, 0}), TransformPoint({r.x, r.YMax(), 0}), TransformPoint({r.XMax(), r.YMax(), 0}),
            TransformPoint({r.XMax(), r.y, 0})};
}

Rect RectTransform::RectIn(RectTransform& other) {
    other.SyncPose();
    Vector2 lo(1e30f), hi(-1e30f);
    for (const Vector3& c : GetWorldCorners()) {
        Vector2 p(other.InverseTransformPoint(c));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace engine
