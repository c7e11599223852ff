#pragma once
#include <string>

#include "engine/assets/Template.h"
#include "engine/core/Ref.h"
#include "engine/assets/Asset.h"

namespace Velkor::Services::ExternalServices::GDPR {

// The consent package's settings: which pop-up to show and where the privacy page is.
class GDPRConfig : public engine::Asset {
public:
    static inline const std::string filePath = "GDPR";
    static inline const std::string fileName = "GDPRConfig";

    static GDPRConfig* Instance();

    engine::Ref<engine::Template> PopUpTemplate;
    std::string linkToPrivacy = "https://www.velkor.games/privacy";
};

}  // namespace Velkor::Services::ExternalServices::GDPR
