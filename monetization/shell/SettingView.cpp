/*
 * Drives the settings panel, whose two switches mirror static flags held by AudioMrg. The panel
 * keeps no copy of them: Show reads both flags, and a click passes the opposite value to AudioMrg
 * and then redraws that switch. Start wires whichever buttons are set and leaves the panel hidden.
 */
#include "monetization/shell/SettingView.h"

#include "engine/core/SceneObject.h"
#include "engine/reflect/Reflect.h"
#include "monetization/publisher/CoreManager.h"
#include "monetization/shell/AudioMrg.h"

namespace {
const auto reg_ = engine::reflect::Register<SettingView, PanelBase>("SettingView")
                      .Field("closeBtn", &SettingView::closeBtn)
                      .Field("privacyBtn", &SettingView::privacyBtn)
                      .Field("vibrateBtn", &SettingView::vibrateBtn)
                      .Field("musicBtn", &SettingView::musicBtn)
                      .Field("btnImageOn", &SettingView::btnImageOn)
                      .Field("btnImageOff", &SettingView::btnImageOff)
                      .Field("musicBtnImage", &SettingView::musicBtnImage)
                      .Field("vibrateBtnImage", &SettingView::vibrateBtnImage)
                      .Field("privacyNote", &SettingView::privacyNote)
                      .Method("OnPrivacyBtnClick", &SettingView::OnPrivacyBtnClick)
                      .Method("OnVibrateBtnClick", &SettingView::OnVibrateBtnClick)
                      .Method("OnMusicBtnClick", &SettingView::OnMusicBtnClick);
}  // namespace

void SettingView::Start() {
    // Hide is virtual, so this runs the override below and puts the privacy note away along with
    // the panel.
    Hide();
    if (closeBtn) closeBtn->onClick.AddListener([this] { Hide(); });
    if (privacyBtn) privacyBtn->onClick.AddListener([this] { OnPrivacyBtnClick(); });
    if (vibrateBtn) vibrateBtn->onClick.AddListener([this] { OnVibrateBtnClick(); });
    if (musicBtn) musicBtn->onClick.AddListener([this] { OnMusicBtnClick(); });
}

void SettingView::Show() {
    PanelBase::Show();
    // The flags may have changed while the panel was closed, so both pictures are refreshed on
    // every Show.
    ShowSwitch(musicBtnImage.Get(), AudioMrg::isSoundActive);
    ShowSwitch(vibrateBtnImage.Get(), AudioMrg::isVibrateActive);
}

void SettingView::Hide() {
    PanelBase::Hide();
    // Without this the note would still be active the next time the panel opens.
    if (engine::SceneObject* note = privacyNote.Get()) note->SetActive(false);
}

void SettingView::ShowSwitch(engine::Image* image, bool on) {
    if (image) image->sprite = on ? btnImageOn : btnImageOff;
}

void SettingView::OnPrivacyBtnClick() {
    Kx::CoreManager::Instance()->OpenPrivacyPolicy();
    if (engine::SceneObject* note = privacyNote.Get()) note->SetActive(true);
}

void SettingView::OnVibrateBtnClick() {
    AudioMrg::ToggleVibrate(!AudioMrg::isVibrateActive);
    // The flag is read again after the toggle, so the picture follows what AudioMrg now holds
    // rather than what was asked for.
    ShowSwitch(vibrateBtnImage.Get(), AudioMrg::isVibrateActive);
}

void SettingView::OnMusicBtnClick() {
    AudioMrg::ToggleSound(!AudioMrg::isSoundActive);
    ShowSwitch(musicBtnImage.Get(), AudioMrg::isSoundActive);
}
