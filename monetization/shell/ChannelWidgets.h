#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"

// Plays the click sound when its button is clicked.
class ButtonSoundBehaviour : public engine::Behaviour, public engine::IPointerClickHandler {
public:
    bool allow = true;
    void OnPointerClick(engine::PointerEventData& e) override;
};

// Two tip pictures for the first levels.
class Tutorial : public engine::Behaviour {
public:
    engine::Ref<engine::Image> tipImage;
    engine::Ref<engine::Sprite> dragSprite;
    engine::Ref<engine::Sprite> rotateImage;
    void DragEvent();
    void RotateEvent();
};

// The channel's more-games page; only the channel "vozz" keeps the button.
class MoreGameBtn : public engine::Behaviour {
public:
    void Start() override;
    void OpebMoreGame();
};

// The contact text that only the channel "pemra" shows.
class PemraEmailAddressText : public engine::Behaviour {
public:
    void Start() override;
};
