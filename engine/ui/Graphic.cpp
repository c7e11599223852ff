/*
 * Gives a graphic its basic drawing and hit shape: a coloured quad over its rect, and a rect test
 * in local space. Populate syncs the pose, then builds the quad through MakeQuad and DrawColor.
 * RectMask2D turns its rect into an upright clip rect.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/SceneObject.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

static const auto regGraphic = reflect::Register<Graphic, Behaviour>("engine.Graphic")
                                   .Field("color", &Graphic::color)
                                   .Field("material", &Graphic::material)
                                   .Field("raycastTarget", &Graphic::raycastTarget);
static const auto regMask = reflect::Register<RectMask2D, Behaviour>("engine.RectMask2D");

RectTransform* Graphic::GetRectTransform() const { return dynamic_cast<RectTransform*>(&GetTransform()); }

Canvas* Graphic::GetCanvas() const { return GetComponentInParent<Canvas>(); }

Color Graphic::DrawColor(float groupAlpha) const {
    // Group alpha scales only the alpha channel: 0.5 in color, 1 in tint and a group at 0.5 give
    // 0.25.
    return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a * groupAlpha};
}

UiQuad Graphic::MakeQuad(const Rect& local, const Rect& uv, const Texture* texture, Color c) {
    UiQuad q;
    Transform& t = GetTransform();
    // Corners run bottom-left, top-left, top-right, bottom-right, already in world space.
    q.corners[0] = t.TransformPoint({local.x, local.y, 0});
    q.corners[1] = t.TransformPoint({local.x, local.YMax(), 0});
    q.corners[2] = t.TransformPoint({local.XMax(), local.YMax(), 0});
    q.corners[3] = t.TransformPoint({local.XMax(), local.y, 0});
    q.uv = uv;
    q.color = c;
    q.texture = texture;
    q.material = material.Get();
    return q;
}

void Graphic::Populate(std::vector<UiQuad>& out, float groupAlpha) {
    auto* rt = GetRectTransform();
    if (!rt) return;
    // MakeQuad reads the transform, so the pose must be synced before it runs.
    rt->SyncPose();
    out.push_back(MakeQuad(rt->GetRect(), {0, 0, 1, 1}, nullptr, DrawColor(groupAlpha)));
}

bool Graphic::HitsLocal(Vector2 local) {
    auto* rt = GetRectTransform();
    if (!rt) return false;
    Rect r = rt->GetRect();
    // Edges count as inside so a tap on a cell border lands on a cell.
    return local.x >= r.x && local.y >= r.y && local.x <= r.XMax() && local.y <= r.YMax();
}

Rect RectMask2D::ScreenRect() {
    auto* rt = dynamic_cast<RectTransform*>(&GetTransform());
    // Without a RectTransform the mask yields an empty rect.
    if (!rt) return {};
    auto c = rt->GetWorldCorners();
    // The smallest upright box around the four corners: a 100 by 50 mask turned a quarter clips to
    // 50 by 100, and at other angles the box is larger than the mask.
    Vector2 lo(c[0]), hi(c[0]);
    for (auto& p : c) {
        lo = glm::min(lo, Vector2(p));
        hi = glm::max(hi, Vector2(p));
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace engine
