/*
 * Fades the level counter through its canvas group: out when aiming starts, back in on a reset or
 * a lost ball. Separately, SetMode chooses which of two labels is active. The two are independent,
 * so a label can be active while the group is faded out.
 */
#include "game/screens/WorldLevelCounter.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/basics/GameEvents.h"
#include "game/screens/GroupFade.h"

namespace {
const auto reg = engine::reflect::Register<WorldLevelCounter, LevelNumberDisplay>("WorldLevelCounter")
                     .Field("transitionTime", &WorldLevelCounter::transitionTime)
                     .Field("levelNumber", &WorldLevelCounter::levelNumber)
                     .Field("specialLevelText", &WorldLevelCounter::specialLevelText)
                     .Method("SetNumber", &WorldLevelCounter::SetNumber)
                     .Method("Show", &WorldLevelCounter::Show)
                     .Method("Hide", &WorldLevelCounter::Hide)
                     .Method("HideImmediate", &WorldLevelCounter::HideImmediate);

// Switches the label's whole scene object rather than just its text component; an unassigned label
// is skipped.
void SetLabelActive(const engine::Ref<engine::Text>& label, bool active) {
    if (engine::Text* text = label.Get()) text->GetSceneObject().SetActive(active);
}
}  // namespace

void WorldLevelCounter::Awake() {
    group_ = GetComponent<engine::CanvasGroup>();
    subscriptions_.Add(GameEvents::OnStartAiming, [this] { FadeTo(0.f); });
    subscriptions_.Add(GameEvents::OnClickedResetButton, [this] { FadeTo(1.f); });
    subscriptions_.Add(GameEvents::OnBallEnteredLoseTrigger, [this](engine::Vector3) { FadeTo(1.f); });
}

void WorldLevelCounter::OnDestroy() { subscriptions_.Clear(); }

void WorldLevelCounter::SetNumber(int number) {
    // The text is written even while the number label is inactive, so a later switch to Number
    // mode shows the current value.
    if (engine::Text* label = levelNumber.Get()) label->text = std::to_string(number);
}

void WorldLevelCounter::SetMode(Mode mode) {
    // Both labels are set on each call, so the one from the previous mode is turned off as the new
    // one comes on.
    SetLabelActive(levelNumber, mode == Mode::Number);
    SetLabelActive(specialLevelText, mode == Mode::SpecialLevel);
}

void WorldLevelCounter::Show() { FadeTo(1.f); }
void WorldLevelCounter::Hide() { FadeTo(0.f); }

void WorldLevelCounter::HideImmediate() {
    // Writes alpha directly instead of going through FadeTo, so transitionTime plays no part.
    if (engine::CanvasGroup* group = group_.Get()) group->alpha = 0.f;
}

void WorldLevelCounter::FadeTo(float alpha) {
    if (engine::CanvasGroup* group = group_.Get()) FadeGroup(*group, alpha, transitionTime);
}
