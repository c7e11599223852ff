/*
 * Pointer clicks go through Press, so both they and direct calls reach onClick only while active,
 * enabled and interactable.
 */
#include "engine/ui/Button.h"

#include "engine/reflect/Reflect.h"

namespace engine {

static const auto reg = reflect::Register<Button, Selectable>("engine.Button").Field("onClick", &Button::onClick);

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Press() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace engine
