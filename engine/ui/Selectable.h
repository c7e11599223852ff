#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Graphic;

enum class SelectableTransition { None = 0, ColorTint = 1 };

struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.f};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1.f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.f;

    template <class D>
    static void Describe(D& d) {
        d.Field("normalColor", &ColorBlock::normalColor);
        d.Field("highlightedColor", &ColorBlock::highlightedColor);
        d.Field("pressedColor", &ColorBlock::pressedColor);
        d.Field("selectedColor", &ColorBlock::selectedColor);
        d.Field("disabledColor", &ColorBlock::disabledColor);
        d.Field("colorMultiplier", &ColorBlock::colorMultiplier);
    }
};

// A control that can be pressed: interactable when its flag and every canvas group above
// allow it; tints its target graphic for normal, pressed and disabled.
class Selectable : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool interactable = true;
    SelectableTransition transition = SelectableTransition::ColorTint;
    ColorBlock colors;
    Ref<Graphic> targetGraphic;

    bool IsInteractable() const;
    bool IsPressed() const { return pressed_; }
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnEnable() override { UpdateTint(); }
    void OnDisable() override;
    void LateUpdate() override { UpdateTint(); }
    void UpdateTint();

private:
    bool pressed_ = false;
    mutable CanvasGroupChain groups_;  // asked every frame by the tint
};

}  // namespace engine
