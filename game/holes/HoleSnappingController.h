#pragma once
#include "engine/core/Component.h"

namespace engine {
class Collider;
}

// A trigger zone around a hole that pulls the ball toward the hole's centre. Leaving the
// zone stops the pull but keeps the ball's pull flag until it is reset or reaches the hole.
class HoleSnappingController : public engine::Behaviour {
public:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
};
