/*
 * Fades a badge's canvas group between alpha 0 and 1; showing, hiding and the initial fade-out in
 * Start share one path. The game-mode variant turns two game events into those calls and hears
 * them only between OnEnable and OnDisable.
 */
#include "game/screens/NotificationSticker.h"

#include "engine/reflect/Reflect.h"
#include "engine/ui/CanvasGroup.h"
#include "game/basics/GameEvents.h"
#include "game/screens/GroupFade.h"

namespace {
const auto reg = engine::reflect::Register<NotificationSticker, engine::Behaviour>("NotificationSticker")
                     .Method("Show", &NotificationSticker::Show)
                     .Method("Hide", &NotificationSticker::Hide);
const auto modeReg =
    engine::reflect::Register<GameModeNotificationSticker, NotificationSticker>("GameModeNotificationSticker");
}  // namespace

void NotificationSticker::Awake() { group_ = GetComponent<engine::CanvasGroup>(); }

void NotificationSticker::Start() { FadeTo(0.f); }

void NotificationSticker::Show() { FadeTo(1.f); }
void NotificationSticker::Hide() { FadeTo(0.f); }

void NotificationSticker::FadeTo(float alpha) {
    // An object without a canvas group ignores the request, so Show and Hide then have no effect.
    if (engine::CanvasGroup* group = group_.Get()) FadeGroup(*group, alpha, FadeTime);
}

void GameModeNotificationSticker::OnEnable() {
    // Which mode was unlocked makes no difference here.
    subscriptions_.Add(GameEvents::OnGameModeUnlocked, [this](GameMode) { Show(); });
    subscriptions_.Add(GameEvents::OnCloseGameModeView, [this] { Hide(); });
}

void GameModeNotificationSticker::OnDisable() { subscriptions_.Clear(); }
