/*
 * Links a camera to a raw image through a render texture, borrowing one from the pool when the
 * camera has none. lent_ records the loan from OnEnable to OnDisable and decides whether there is
 * anything to undo.
 */
#include "shop/views/UICameraRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Velkor::ZUL::Shop {

namespace {
const auto reg = engine::reflect::Register<UICameraRenderer, engine::Behaviour>("Velkor.ZUL.Shop.UICameraRenderer")
                     .Field("camera", &UICameraRenderer::camera)
                     .Field("rawImage", &UICameraRenderer::rawImage)
                     .Method("OnValidate", &UICameraRenderer::OnValidate);

constexpr int DepthBits = 24;

// Rounds to the nearest pixel but not below 1: 255.6 gives 256 and 0.2 gives 1, so an image
// without a size yet still gets a texture of at least one pixel.
int Pixels(float length) { return std::max(1, int(std::lround(length))); }
}  // namespace

void UICameraRenderer::OnValidate() {
    if (!rawImage) rawImage = GetComponent<engine::RawImage>();
}

void UICameraRenderer::Awake() {
    if (engine::Application::IsEditor()) OnValidate();
}

void UICameraRenderer::OnEnable() {
    if (!camera || !rawImage) return;
    if (!camera->targetTexture) {
        auto* rect = dynamic_cast<engine::RectTransform*>(&rawImage->GetTransform());
        const engine::Rect area = rect ? rect->GetRect() : engine::Rect{0, 0, 1, 1};
        lent_ = &engine::RenderTexture::GetTemporary(Pixels(area.width), Pixels(area.height), DepthBits);
        camera->targetTexture = lent_;
    }
    rawImage->texture = camera->targetTexture.Get();
}

void UICameraRenderer::OnDisable() {
    if (!lent_) return;
    // Each link is cut only if it still points to the borrowed texture, and before the release, so
    // neither side keeps a texture that went back to the pool.
    if (camera && camera->targetTexture == lent_) camera->targetTexture.Reset();
    if (rawImage && rawImage->texture.Get() == lent_.Get()) rawImage->texture.Reset();
    engine::RenderTexture::ReleaseTemporary(*lent_);
    lent_.Reset();
}

}  // namespace Velkor::ZUL::Shop
