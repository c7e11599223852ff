#pragma once
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// Calls onClick when a press and release land on it while it is interactable.
class Button : public Selectable, public IPointerClickHandler {
public:
    ButtonClickedEvent onClick;

    void OnPointerClick(PointerEventData& e) override;
    // What a click does, for code that presses the button itself.
    void Press();
};

}  // namespace engine
