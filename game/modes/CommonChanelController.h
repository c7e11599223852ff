#pragma once
#include "engine/core/Component.h"

// On the free "common" channel everything is given away at start: every skin, the three
// extra modes and a wallet that never runs dry.
class CommonChanelController : public engine::Behaviour {
public:
    static constexpr int GiveawayCoins = 999999;
    void Start() override;
};
