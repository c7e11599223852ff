#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"

// Pieces that move or draw on their own, without the ball.

// Turns about its own up axis.
class Rotator : public engine::Behaviour {
public:
    float anglePerSecond = 360.f;

    void Update() override;
};

// Trails a target at a fixed offset, easing toward it every physics step.
class Follower : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> target;
    float followSpeed = 0.5f;
    engine::Vector3 offset{0.f};
    bool useDefaultOffset = true;

    void Start() override;
    void FixedUpdate() override;

private:
    engine::Vector3 _defaultOffset{0.f};
};

// A two-point line between two objects.
class DrawLine : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> connectedObject;
    engine::Ref<engine::Transform> originConnection;

    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::LineRenderer> line_;
};

// Puts the renderer's shared materials in the given draw queues (transparent pieces that
// must draw in a fixed order). Shared: every user of the material is affected.
class SetRenderQueue : public engine::Behaviour {
public:
    std::vector<int> queues{3000};

    void Awake() override;
};
