#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Tween.h"

// A star of the star mode: shrinks away when the ball touches it and is shown again by the
// mode after a reset or a fall.
class Collectible : public engine::Behaviour {
public:
    float disparitionTime = 0.2f;
    // True from the touch until Activate.
    bool Collected() const { return collected_; }
    void SetCollected(bool collected) { collected_ = collected; }

    void OnTrigger();
    void Activate();

    void Awake() override;

private:
    bool collected_ = false;
    engine::Vector3 _defaultScale{1.f};
    engine::Tween shrink_;
};

// Moves a star along points, looping over them.
class CollectibleMover : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::SceneObject>> targets;
    int targetId = 0;
    float speed = 1.f;
    float distanceToSwitchTarget = 0.1f;

    void Update() override;
};
