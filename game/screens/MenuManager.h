#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Velkor::GameFlow {
class GameState;
}

namespace UI {

class MenuPanel;

// Shows the panel whose state id matches the game flow's state, one frame after each change.
class MenuManager : public engine::Behaviour {
public:
    std::vector<engine::Ref<MenuPanel>> menuPanels;
    engine::Ref<MenuPanel> currentPanel;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // False when no panel answers the id; the current panel then stays.
    bool SetPanel(int stateId);
    void SetPanel(Velkor::GameFlow::GameState& state);
    void OnGameStateChanged(Velkor::GameFlow::GameState* current, Velkor::GameFlow::GameState* previous);
};

}  // namespace UI
