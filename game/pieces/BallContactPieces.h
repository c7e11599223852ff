#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
class Collider;
struct Collision;
}  // namespace engine

// Pieces that change when the ball (tagged "Ball") touches them.

// Moves the ball to another physics layer inside a zone (pipes the ball rolls through).
class ChangeBallLayer : public engine::Behaviour {
public:
    int layerOnEnter = 0;
    int layerOnExit = 0;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

// A floor tile that drops once the ball has touched it.
class HexagoneFall : public engine::Behaviour {
public:
    void Start() override;
    void OnCollisionEnter(engine::Collision& collision) override;

private:
    engine::Ref<engine::Rigidbody> body_;
};

// A pin knocked away from the ball, harder the faster the ball came.
class ExplodeBowling : public engine::Behaviour {
public:
    float forceBoom = 1.f;
    engine::Ref<engine::Rigidbody> rb;

    void OnCollisionEnter(engine::Collision& collision) override;
};
