#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "monetization/ads/AdsDelegate.h"
#include "monetization/consent/ConsentTypes.h"

// A two-state switch of the consent pop-up, answering for one consent target.
class ToggleButton : public engine::Behaviour {
public:
    using ChangedToggleValue = Velkor::Services::Monetization::Ads::Event::AdsEventList<bool>;

    void Start() override;
    void SetStatus(bool status);
    void SetText(const std::string& text);
    void SwitchStatus();

    bool IsEnabled = false;
    Velkor::Services::ExternalServices::GDPR::CONSENT_TARGET id{};
    std::string Text;
    engine::Ref<engine::Image> Image;
    engine::Ref<engine::Text> Label;
    engine::Ref<engine::Sprite> EnabledTexture;
    engine::Ref<engine::Sprite> DisabledTexture;
    // Our templates draw the two states as tints where they have no pictures.
    engine::Color EnabledColor = engine::Color::White();
    engine::Color DisabledColor = engine::Color::White();
    ChangedToggleValue OnChangedValue;
};

// A caption that opens an address in the system browser.
class URLLinkBehaviour : public engine::Behaviour {
public:
    void Start() override;
    void SetText(const std::string& text);
    void GoToUrl();

    std::string url;
    engine::Ref<engine::Text> Label;
};
