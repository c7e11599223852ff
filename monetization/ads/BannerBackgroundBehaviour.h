#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

namespace Velkor::Services::Monetization::Ads {

// The image drawn behind the banner while the ads service shows it.
class BannerBackgroundBehaviour : public engine::Behaviour {
public:
    // The first active one in the loaded scenes, looked up again once the remembered one
    // has been destroyed; null when there is none.
    static BannerBackgroundBehaviour* Instance();

    void Awake() override;
    void SetActive(bool status);

    engine::Ref<engine::Image> Background;
};

}  // namespace Velkor::Services::Monetization::Ads
