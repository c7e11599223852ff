/*
 * Turns press state and interactability into a tint on the target graphic. A press counts only
 * while the control is interactable. The tint is worked out afresh on press, release and in
 * LateUpdate, so a changed flag, colour or group shows without any notification.
 */
#include "engine/ui/Selectable.h"

#include "engine/reflect/Reflect.h"
#include "engine/ui/Graphic.h"

namespace engine {

static const auto reg = reflect::Register<Selectable, Behaviour>("engine.Selectable")
                            .Field("interactable", &Selectable::interactable)
                            .Field("transition", &Selectable::transition)
                            .Field("colors", &Selectable::colors)
                            .Field("targetGraphic", &Selectable::targetGraphic);

bool Selectable::IsInteractable() const { return interactable && groups_.AllowsInteraction(GetSceneObject()); }

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    pressed_ = true;
    UpdateTint();
}

void Selectable::OnPointerUp(PointerEventData&) {
    // Not gated on interactability, so a control switched off while held still lets go of its
    // press.
    pressed_ = false;
    UpdateTint();
}

void Selectable::OnDisable() {
    pressed_ = false;
    if (Graphic* g = targetGraphic.Get()) g->tint = Color::White();
}

void Selectable::UpdateTint() {
    Graphic* g = targetGraphic.Get();
    if (!g || transition != SelectableTransition::ColorTint) return;
    Color c = !IsInteractable() ? colors.disabledColor : pressed_ ? colors.pressedColor : colors.normalColor;
    float m = colors.colorMultiplier;
    g->tint = {c.r * m, c.g * m, c.b * m, c.a * m};
}

}  // namespace engine
