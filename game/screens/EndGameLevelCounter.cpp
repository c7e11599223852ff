/*
 * Lights a row of balls up to a given place and darkens it again. Balls before the place light at
 * once and the ball at the place changes with its animation, so the eye goes to the newest one.
 * The row goes dark on request or when the game mode changes.
 */
#include "game/screens/EndGameLevelCounter.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Debug.h"
#include "engine/reflect/Reflect.h"
#include "game/basics/GameEvents.h"
#include "game/screens/ScreenAnimators.h"

namespace {
const auto ballReg = engine::reflect::Register<UI::UiLevelBall, engine::Behaviour>("UI.UiLevelBall")
                         .Field("Active", &UI::UiLevelBall::Active);
const auto counterReg = engine::reflect::Register<EndGameLevelCounter, engine::Behaviour>("EndGameLevelCounter")
                            .Field("uiLevelBalls", &EndGameLevelCounter::uiLevelBalls)
                            .Method("ActivateUpToIndex", &EndGameLevelCounter::ActivateUpToIndex)
                            .Method("DeactivateAll", &EndGameLevelCounter::DeactivateAll);

constinit ScreenAnimators::Parameter kActive{"Active"};
constinit ScreenAnimators::Parameter kImmediate{"Immediate"};
}  // namespace

namespace UI {

void UiLevelBall::Awake() { animator_ = GetComponent<engine::Animator>(); }

void UiLevelBall::SetActive(bool value) {
    ScreenAnimators::SetBool(animator_, kActive, value);
    // Clears what an earlier SetActiveImmediate(true) left behind, or this change would skip its
    // animation too.
    ScreenAnimators::SetBool(animator_, kImmediate, false);
    Active = value;
}

void UiLevelBall::SetActiveImmediate(bool value) {
    ScreenAnimators::SetBool(animator_, kActive, value);
    // Immediate follows the value, so switching off through this method sets the same flags as
    // SetActive(false).
    ScreenAnimators::SetBool(animator_, kImmediate, value);
    Active = value;
}

}  // namespace UI

void EndGameLevelCounter::OnEnable() {
    subscriptions_.Add(GameEvents::OnGameModeChanged, [this](GameMode) { DeactivateAll(); });
}

void EndGameLevelCounter::OnDisable() { subscriptions_.Clear(); }

// An index equal to the row's length is accepted: every ball lights at once.
void EndGameLevelCounter::ActivateUpToIndex(int index) {
    // A rejected index leaves the row as it was.
    if (index < 0 || index > static_cast<int>(uiLevelBalls.size())) {
        engine::Debug::LogError("Invalid index " + std::to_string(index) + " in UiLevelBalls");
        return;
    }
    // With five balls and index 2, balls 0 and 1 light at once, ball 2 lights with its animation,
    // and balls 3 and 4 go dark. Going over the whole row clears what an earlier, higher index had
    // lit.
    for (int i = 0; i < static_cast<int>(uiLevelBalls.size()); ++i) {
        UI::UiLevelBall* ball = uiLevelBalls[static_cast<size_t>(i)].Get();
        // An unset slot still counts as a place, so the balls after it keep their index.
        if (!ball) continue;
        if (i < index)
            ball->SetActiveImmediate(true);
        else
            ball->SetActive(i == index);
    }
}

void EndGameLevelCounter::DeactivateAll() {
    for (const auto& ball : uiLevelBalls)
        if (ball) ball->SetActive(false);
}
