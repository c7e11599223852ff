#pragma once
#include <string>
#include <vector>

#include "analytics/providers/AnalyticsConfigTemplate.h"
#include "engine/assets/Asset.h"
#include "engine/core/Ref.h"

namespace Velkor::Services::ExternalServices::Analytics {

// The analytics settings asset: one configuration per configuration class, sorted by name.
class AnalyticsProviderConfig : public engine::Asset {
public:
    static inline const std::string filePath = "Analytics";
    static inline const std::string fileName = "AnalyticsConfig";

    // The asset at filePath/fileName (or an empty one), its list rebuilt once per process.
    static AnalyticsProviderConfig& Instance();
    static void InitInstance();
    static std::vector<engine::Ref<AnalyticsConfigTemplate>> GetTypesOfAnalyticsConfig();
    void SetupConfiguration();

    std::vector<engine::Ref<AnalyticsConfigTemplate>> configurations;
};

}  // namespace Velkor::Services::ExternalServices::Analytics
