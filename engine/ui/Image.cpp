/*
 * Turns an image into at most one quad: its rect is narrowed to the sprite's aspect if asked, cut
 * to the filled share together with its uv, and passed to MakeQuad. A raw image skips both steps
 * and draws its whole rect with its own uv. Both sync the pose first, so the quad follows the
 * current layout fields.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/reflect/Reflect.h"
#include "engine/ui/RectTransform.h"

namespace engine {

static const auto regImage = reflect::Register<Image, Graphic>("engine.Image")
                                 .Field("sprite", &Image::sprite)
                                 .Field("type", &Image::type)
                                 .Field("fillMethod", &Image::fillMethod)
                                 .Field("fillOrigin", &Image::fillOrigin)
                                 .Field("fillAmount", &Image::fillAmount)
                                 .Field("preserveAspect", &Image::preserveAspect);
static const auto regRaw = reflect::Register<RawImage, Graphic>("engine.RawImage")
                               .Field("texture", &RawImage::texture)
                               .Field("uvRect", &RawImage::uvRect);

// The space left over is shared out by the pivot: a square sprite in a 200 by 100 rect is drawn
// 100 wide, and a centred pivot moves it right by 50. Heights of zero or less return the full
// rect, avoiding a division by zero. The object must have a RectTransform, which Populate checks
// beforehand.
Rect Image::DrawnRect() {
    Rect r = GetRectTransform()->GetRect();
    Sprite* s = sprite.Get();
    if (!preserveAspect || !s || s->GetRect().height <= 0 || r.height <= 0) return r;
    float spriteAspect = s->GetRect().width / s->GetRect().height;
    Vector2 pivot = GetRectTransform()->pivot;
    if (spriteAspect > r.width / r.height) {
        float h = r.width / spriteAspect;
        return {r.x, r.y + (r.height - h) * pivot.y, r.width, h};
    }
    float w = r.height * spriteAspect;
    return {r.x + (r.width - w) * pivot.x, r.y, w, r.height};
}

void Image::Populate(std::vector<UiQuad>& out, float groupAlpha) {
    auto* rt = GetRectTransform();
    if (!rt) return;
    rt->SyncPose();
    Rect r = DrawnRect();
    Sprite* s = sprite.Get();
    Rect uv = s ? s->UvRect() : Rect{0, 0, 1, 1};
    const Texture* tex = s ? s->GetTexture() : nullptr;
    if (type == ImageType::Filled) {
        float amount = std::clamp(fillAmount, 0.f, 1.f);
        if (amount <= 0.f) return;
        int axis = fillMethod == FillMethod::Vertical ? 1 : 0;
        // These point into r and uv, so one axis index edits both in place.
        float* pos[2] = {&r.x, &r.y};
        float* len[2] = {&r.width, &r.height};
        float* uvPos[2] = {&uv.x, &uv.y};
        float* uvLen[2] = {&uv.width, &uv.height};
        // Filling from the far end moves the start before the length is scaled, as the shift needs
        // the full length. At 0.25 a width of 200 starts 150 further on and becomes 50; the uv is
        // cut alike, so the picture is cropped, not squeezed.
        if (fillOrigin == 1) {
            *pos[axis] += *len[axis] * (1 - amount);
            *uvPos[axis] += *uvLen[axis] * (1 - amount);
        }
        *len[axis] *= amount;
        *uvLen[axis] *= amount;
    }
    out.push_back(MakeQuad(r, uv, tex, DrawColor(groupAlpha)));
}

void RawImage::Populate(std::vector<UiQuad>& out, float groupAlpha) {
    auto* rt = GetRectTransform();
    if (!rt) return;
    rt->SyncPose();
    out.push_back(MakeQuad(rt->GetRect(), uvRect, texture.Get(), DrawColor(groupAlpha)));
}

}  // namespace engine
