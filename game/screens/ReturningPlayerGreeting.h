#pragma once
#include "engine/core/Component.h"

// Shows its object's text only to a player who has played before: the first launch has no
// one to welcome back. Decided at creation, before this run records its own login date.
class ReturningPlayerGreeting : public engine::Behaviour {
public:
    void Awake() override;
};
