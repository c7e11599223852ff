/*
 * Switches the text component on its own object once, in Awake, on or off by whether a last login
 * date is present.
 */
#include "game/screens/ReturningPlayerGreeting.h"

#include "engine/reflect/Reflect.h"
#include "engine/ui/Text.h"
#include "game/levels/GameManager.h"

namespace {
const auto reg = engine::reflect::Register<ReturningPlayerGreeting, engine::Behaviour>("ReturningPlayerGreeting");
}  // namespace

void ReturningPlayerGreeting::Awake() {
    if (engine::Text* text = GetComponent<engine::Text>()) text->SetEnabled(!GameManager::LastLogInDate().empty());
}
