#pragma once
#include <string>

namespace Velkor::Services::ExternalServices::Analytics {

// Provider names that callers single out. The names of services this game has no
// provider for only need to match their configurations' default names.
class ProvidersNaming {
public:
    static inline const std::string AMPLITUDE = "Amplitude";
    static inline const std::string G_ORVANE = "GoogleOrvane";
    static inline const std::string EDITOR_PROVIDER = "EditorProvider";
    static inline const std::string GAME_STATS = "GameStats";
    static inline const std::string ATTRIBUTION = "Attribution";
    static inline const std::string SOCIAL = "SocialNetwork";
    static inline const std::string APP_ANALYTICS = "AppAnalytics";
    static inline const std::string USER_ACQUISITION = "UserAcquisition";
    static inline const std::string WEBGL = "WebGL";
};

}  // namespace Velkor::Services::ExternalServices::Analytics
