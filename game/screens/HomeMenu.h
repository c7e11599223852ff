#pragma once
#include "engine/core/Ref.h"
#include "game/screens/MenuPanel.h"

namespace UI {

class HomeMenu : public MenuPanel {
public:
    // The day's greeting part of the home screen, shown only before the day's first login
    // is recorded.
    engine::Ref<engine::CanvasGroup> homeScreen;

    int SetStateId() override;
    void OnActivate(bool immediate) override;
};

}  // namespace UI
