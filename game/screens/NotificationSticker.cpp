#include "game/screens/NotificationSticker.h"

#include "engine/reflect/Reflect.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "game/basics/GameEvents.h"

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
    engine::CanvasGroup* group = group_.Get();
    if (!group) return;
    engine::Tweens::Kill(*group);
    engine::Ref<engine::CanvasGroup> target(group);
    engine::Tweens::Fade([target] { return target ? target->alpha : 0.f; },
                         [target](float a) {
                             if (target) target->alpha = a;
                         },
                         alpha, FadeTime)
        .SetTarget(*group);
}

void GameModeNotificationSticker::OnEnable() {
    subscriptions_.Add(GameEvents::OnGameModeUnlocked, [this](GameMode) { Show(); });
    subscriptions_.Add(GameEvents::OnCloseGameModeView, [this] { Hide(); });
}

void GameModeNotificationSticker::OnDisable() { subscriptions_.Clear(); }
