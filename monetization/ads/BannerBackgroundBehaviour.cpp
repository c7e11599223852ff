/*
 * Finds the banner's backdrop in the loaded scenes, remembers it and switches its image on or off
 * for the ads service. The image is linked from outside, and a missing link is logged and
 * otherwise ignored.
 */
#include "monetization/ads/BannerBackgroundBehaviour.h"

#include "engine/core/Find.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Statics.h"
#include "engine/reflect/Reflect.h"
#include "framework/logging/ShellLog.h"

namespace Velkor::Services::Monetization::Ads {

namespace {
const auto reg_ = engine::reflect::Register<BannerBackgroundBehaviour, engine::Behaviour>(
                      "Velkor.Services.Monetization.Ads.BannerBackgroundBehaviour")
                      .Field("Background", &BannerBackgroundBehaviour::Background);

engine::Ref<BannerBackgroundBehaviour>& Remembered() {
    static engine::Ref<BannerBackgroundBehaviour> instance;
    return instance;
}
const engine::StaticReset reset_([] { Remembered().Reset(); });
}  // namespace

BannerBackgroundBehaviour* BannerBackgroundBehaviour::Instance() {
    // A failed search is not remembered, so each call looks again until a backdrop exists.
    if (!Remembered()) Remembered() = engine::FindObjectOfType<BannerBackgroundBehaviour>();
    return Remembered().Get();
}

void BannerBackgroundBehaviour::Awake() {
    // Switching the backdrop off would switch this component off with it.
    if (Background && &Background->GetSceneObject() == &GetSceneObject())
        Velkor::Tools::ShellLog::LogWarning("BannerBackgroundBehaviour : Do not use the same object to host the Background Image");
}

void BannerBackgroundBehaviour::SetActive(bool status) {
    if (!Background) {
        Velkor::Tools::ShellLog::LogError("BannerBackgroundBehaviour : You forgot to link the Background image");
        return;
    }
    // Acts on the image's scene object, not on this component's own, so with separate objects this
    // component stays active while the backdrop is hidden.
    Background->GetSceneObject().SetActive(status);
}

}  // namespace Velkor::Services::Monetization::Ads
