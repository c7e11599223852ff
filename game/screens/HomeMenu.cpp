#include "game/screens/HomeMenu.h"

#include "engine/reflect/Reflect.h"
#include "engine/ui/CanvasGroup.h"
#include "game/flow/GameStates.h"
#include "game/levels/GameManager.h"

namespace UI {

namespace {
const auto reg = engine::reflect::Register<HomeMenu, MenuPanel>("UI.HomeMenu").Field("homeScreen", &HomeMenu::homeScreen);
}  // namespace

int HomeMenu::SetStateId() { return Velkor::Generated::GameStates::Home; }

// Only the opacity changes: the group keeps taking input either way.
void HomeMenu::OnActivate(bool) {
    if (engine::CanvasGroup* group = homeScreen.Get()) group->alpha = GameManager::DidLoginToday() ? 0.f : 1.f;
}

}  // namespace UI
