/*
 * Animates a group's alpha with a tween tied to that group, so two fades started here never
 * compete for it.
 */
#include "game/screens/GroupFade.h"

#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"

void FadeGroup(engine::CanvasGroup& group, float alpha, float seconds) {
    // This finds the earlier fade because SetTarget below ties each tween to its group.
    engine::Tweens::Kill(group);
    engine::Ref<engine::CanvasGroup> target(&group);
    engine::Tweens::Fade([target] { return target ? target->alpha : 0.f; },
                         [target](float a) {
                             if (target) target->alpha = a;
                         },
                         alpha, seconds)
        .SetTarget(group);
}
