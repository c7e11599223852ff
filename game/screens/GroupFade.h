#pragma once

namespace engine {
class CanvasGroup;
}

// Fades a group's alpha to `alpha` over `seconds`, replacing any fade already running on it.
// The tween holds the group weakly, so a group destroyed mid-fade simply ends it.
void FadeGroup(engine::CanvasGroup& group, float alpha, float seconds);
