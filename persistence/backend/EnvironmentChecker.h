#pragma once
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/routines/Routine.h"

namespace Velkor::Services {

// The environment warning banner; its animations have the triggers "Show" and "Close".
class EnvironmentCheckerBehaviour : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> animator;

    // Bound to the banner's close button: plays "Close" and removes the banner 1 s later.
    void OnClose();
};

class EnvironmentChecker {
public:
    // The banner to animate; scene data registers it.
    static engine::Ref<EnvironmentCheckerBehaviour>& environmentCheckerBehaviour();
    // Waits 1 s of unscaled time, then plays "Show".
    static engine::Routine DisplayWarning();
};

}  // namespace Velkor::Services
