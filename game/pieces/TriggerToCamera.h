#pragma once
#include "engine/anim/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"

namespace engine {
class Collider;
}

// A zone that moves the view to its camera's pose when the ball rolls in during play. The
// camera only marks the pose, so it is switched off. A level's start view is one of these.
class TriggerToCamera : public engine::Behaviour {
public:
    engine::Ref<engine::Camera> cam;
    float transitionTime = 0.5f;
    engine::AnimationCurve transitionCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
};

// Marks a camera position in a template; no code reads it.
class TriggerToCameraPosition : public engine::Behaviour {};
