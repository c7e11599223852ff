#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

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

// The groups on one object and above it, found once and found again only when the
// runtime's structure version moves (parents, components, destruction). Their flags are
// read on every question, so a group faded, gated or switched off shows at once. Controls
// that ask every frame hold one: walking every ancestor's components each time cost more
// than the rest of their frame.
class CanvasGroupChain {
public:
    bool AllowsInteraction(const SceneObject& object);

private:
    void Refresh(const SceneObject& object);

    int objectId_ = 0;
    uint64_t structure_ = 0;
    std::vector<Ref<CanvasGroup>> groups_;  // nearest object first, component order
};

}  // namespace engine
