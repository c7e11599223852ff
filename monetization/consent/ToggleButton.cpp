/*
 * Drives two small pop-up elements: a switch that shows its state by picture and tint, and a
 * caption that opens an address. SetStatus is the common path for the initial state and for each
 * flip, while only SwitchStatus tells the OnChangedValue listeners. Labels and pictures are
 * optional, and a missing one is skipped.
 */
#include "monetization/consent/ToggleButton.h"

#include "engine/core/Application.h"
#include "engine/reflect/Reflect.h"

namespace {
const auto toggleReg_ = engine::reflect::Register<ToggleButton, engine::Behaviour>("ToggleButton")
                            .Field("IsEnabled", &ToggleButton::IsEnabled)
                            .Field("id", &ToggleButton::id)
                            .Field("Text", &ToggleButton::Text)
                            .Field("Image", &ToggleButton::Image)
                            .Field("Label", &ToggleButton::Label)
                            .Field("EnabledTexture", &ToggleButton::EnabledTexture)
                            .Field("DisabledTexture", &ToggleButton::DisabledTexture)
                            .Field("EnabledColor", &ToggleButton::EnabledColor)
                            .Field("DisabledColor", &ToggleButton::DisabledColor)
                            .Method("SwitchStatus", &ToggleButton::SwitchStatus);
const auto linkReg_ = engine::reflect::Register<URLLinkBehaviour, engine::Behaviour>("URLLinkBehaviour")
                          .Field("url", &URLLinkBehaviour::url)
                          .Field("Label", &URLLinkBehaviour::Label)
                          .Method("GoToUrl", &URLLinkBehaviour::GoToUrl);
}  // namespace

void ToggleButton::Start() {
    SetStatus(IsEnabled);
    // An empty Text leaves the label's own caption in place.
    if (!Text.empty() && Label) Label->text = Text;
}

void ToggleButton::SetStatus(bool status) {
    IsEnabled = status;
    // The state is stored first, so a switch without an Image still keeps and reports it.
    if (!Image) return;
    const engine::Ref<engine::Sprite>& picture = IsEnabled ? EnabledTexture : DisabledTexture;
    // Without a picture for this state the current sprite stays and only the tint is set.
    if (picture) Image->sprite = picture;
    Image->color = IsEnabled ? EnabledColor : DisabledColor;
}

void ToggleButton::SetText(const std::string& text) {
    // Kept as well as shown, so a Start that runs later writes the same caption.
    Text = text;
    if (Label) Label->text = text;
}

void ToggleButton::SwitchStatus() {
    SetStatus(!IsEnabled);
    OnChangedValue.Invoke(IsEnabled);
}

void URLLinkBehaviour::Start() {
    if (!url.empty() && Label) Label->text = url;
}

void URLLinkBehaviour::SetText(const std::string& text) {
    // Changes only what is shown; GoToUrl still opens url.
    if (Label) Label->text = text;
}

void URLLinkBehaviour::GoToUrl() { engine::Application::OpenURL(url); }
