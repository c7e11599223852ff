/*
 * Keeps one menu panel showing for the current game-flow state. Awake gathers the child panels,
 * prepares and hides them, then opens the home panel directly. Later state changes arrive by
 * event, wait one frame and go through the reporting SetPanel, which swaps the panels and sends an
 * analytics event only when a panel matched.
 */
#include "game/screens/MenuManager.h"

#include "analytics/events/CommonEvents.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Reflect.h"
#include "framework/sequences/Sequence.h"
#include "game/flow/GameFlowEvents.h"
#include "game/flow/GameFlowGraph.h"
#include "game/flow/GameStates.h"
#include "game/screens/MenuPanel.h"

namespace UI {

using Velkor::GameFlow::GameFlowEvents;
using Velkor::GameFlow::GameState;

namespace {
const auto reg = engine::reflect::Register<MenuManager, engine::Behaviour>("UI.MenuManager")
                     .Field("menuPanels", &MenuManager::menuPanels);
}  // namespace

void MenuManager::Awake() {
    menuPanels.clear();
    for (MenuPanel* panel : GetSceneObject().GetComponentsInChildren<MenuPanel>(false)) menuPanels.emplace_back(panel);
    for (const auto& ref : menuPanels) {
        MenuPanel& panel = *ref;
        // Has to come before the hide: it finds the group that SetValueImmediate works on and
        // stores the state id that SetPanel searches by.
        panel.Initialize();
        panel.SetValueImmediate(false);
    }
    // The flow does not announce its entry state, so the first panel is shown here, unreported.
    SetPanel(Velkor::Generated::GameStates::Home);
}

void MenuManager::OnEnable() {
    GameFlowEvents::OnGameStateChanged.Subscribe(this, [this](GameState* current, GameState* previous) {
        OnGameStateChanged(current, previous);
    });
}

void MenuManager::OnDisable() { GameFlowEvents::OnGameStateChanged.Unsubscribe(this); }

bool MenuManager::SetPanel(int stateId) {
    MenuPanel* found = nullptr;
    // The first panel with the id wins, so a second panel with the same id would not be reached.
    for (const auto& panel : menuPanels)
        if (panel && panel->StateId() == stateId) {
            found = panel.Get();
            break;
        }
    if (!found) return false;
    // If the match is already the current panel, it is closed and opened again, so its
    // OnDeactivate and OnActivate both run.
    if (MenuPanel* current = currentPanel.Get()) current->SetValue(false);
    found->SetValue(true);
    currentPanel = found;
    return true;
}

void MenuManager::SetPanel(GameState& state) {
    if (SetPanel(state.Id())) Velkor::Services::ExternalServices::Analytics::CommonEvents::OpenMenu(state.Name());
}

void MenuManager::OnGameStateChanged(GameState* current, GameState*) {
    if (!current) return;
    // The action runs a frame later, when either object may be gone, so both are held as Refs and
    // checked again.
    engine::Ref<MenuManager> self(this);
    engine::Ref<GameState> state(current);
    // Every change gets its own sequence and none is cancelled: several changes in one frame
    // are applied in order, each reported.
    Velkor::Tools::Sequence::Create()
        .AddFrameDelay(1)
        .AddAction([self, state] {
            if (self && state) self->SetPanel(*state);
        })
        .Run();
}

}  // namespace UI
