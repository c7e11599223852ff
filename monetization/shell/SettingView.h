#pragma once
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "monetization/shell/PanelBase.h"

// The settings panel: privacy page, music and vibration switches.
class SettingView : public PanelBase {
public:
    engine::Ref<engine::Button> closeBtn;
    engine::Ref<engine::Button> privacyBtn;
    engine::Ref<engine::Button> vibrateBtn;
    engine::Ref<engine::Button> musicBtn;
    engine::Ref<engine::Sprite> btnImageOn;
    engine::Ref<engine::Sprite> btnImageOff;
    engine::Ref<engine::Image> musicBtnImage;
    engine::Ref<engine::Image> vibrateBtnImage;
    // A short note shown beside the policy the channel opens, so the button is never a
    // tap into nothing where the channel shows no page.
    engine::Ref<engine::SceneObject> privacyNote;

    void Start() override;
    void Show() override;
    void Hide() override;
    void OnPrivacyBtnClick();
    void OnVibrateBtnClick();
    void OnMusicBtnClick();

private:
    void ShowSwitch(engine::Image* image, bool on);
};
