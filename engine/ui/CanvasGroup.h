#pragma once
#include "engine/core/Component.h"

namespace engine {

class SceneObject;

// Fades and gates a subtree. Alpha multiplies with the groups above; interactable and
// blocksRaycasts are off for the subtree when any group above says so. A group with
// ignoreParentGroups stops the walk up at itself. Alpha does not gate ray casts: a fully
// faded panel still catches touches unless blocksRaycasts is off.
class CanvasGroup : public Behaviour {
public:
    float alpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // What the groups on `object` and above it give.
    static float EffectiveAlpha(const SceneObject& object);
    static bool AllowsInteraction(const SceneObject& object);
    static bool AllowsRaycasts(const SceneObject& object);
    // The object's group, added when missing.
    static CanvasGroup& Ensure(SceneObject& object);
};

}  // namespace engine
