#pragma once
#include <string>

#include "engine/assets/Asset.h"

namespace Velkor::Services::ExternalServices::Analytics {

// One provider's configuration: the provider it belongs to and the lists it joins.
class AnalyticsConfigTemplate : public engine::Asset {
public:
    const std::string& Name() const { return name; }
    const std::string& LinkToMenu() const { return linkToMenu; }
    bool UseForGamePlay() const { return useForGamePlay; }
    bool UseForUA() const { return useForUA; }

    std::string name;
    std::string linkToMenu;  // the editor's settings window of the provider's SDK
    bool useForGamePlay = false;
    bool useForUA = false;
};

class AttributionAnalyticsConfig : public AnalyticsConfigTemplate {
public:
    AttributionAnalyticsConfig();
    // Read by the attribution SDK's own settings in the editor only.
    bool ForProduction = false;
    std::string AppTokenIOS;
    std::string IAPEventTokenIOS;
    std::string AppTokenAndroid;
    std::string IAPEventTokenAndroid;
};

class EditorAnalyticsProviderConfiguration : public AnalyticsConfigTemplate {
public:
    EditorAnalyticsProviderConfiguration();
    void SetUA(bool value) { useForUA = value; }
    void SetGamePlay(bool value) { useForGamePlay = value; }
};

class SocialAnalyticsConfig : public AnalyticsConfigTemplate {
public:
    SocialAnalyticsConfig();
};

class AppAnalyticsConfig : public AnalyticsConfigTemplate {
public:
    AppAnalyticsConfig();
};

class GameStatsConfig : public AnalyticsConfigTemplate {
public:
    GameStatsConfig();
};

class UAAnalyticsConfig : public AnalyticsConfigTemplate {
public:
    UAAnalyticsConfig();
};

class WebGLAnalyticsConfig : public AnalyticsConfigTemplate {
public:
    WebGLAnalyticsConfig();
};

}  // namespace Velkor::Services::ExternalServices::Analytics
