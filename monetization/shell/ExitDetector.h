#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "monetization/shell/ExitView.h"

// The back key: the channel's own exit dialog where it has one, else the game's.
class ExitDetector : public engine::Behaviour {
public:
    engine::Ref<ExitView> exitPopup;

    void Start() override;
    void Update() override;
};
