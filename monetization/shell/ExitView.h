#pragma once
#include "engine/ui/Button.h"
#include "monetization/shell/PanelBase.h"

// The game's own exit dialog: pauses the game while it shows.
class ExitView : public PanelBase {
public:
    engine::Ref<engine::Button> exitBtn;
    engine::Ref<engine::Button> cancelBtn;
    engine::Ref<engine::Button> closeBtn;
    static float tmpTimeScale;

    void Start() override;
    void Show() override;
    void OnExitBtnClick();
    void OnCanelBtnClick();
    void Close();
};
