#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/basics/GameEvent.h"

namespace engine {
class Animator;
}
class ButtonAdsAvailable;

// The in-game skip button: it appears after repeated failures on a level and skips the
// level for a rewarded ad.
class SkipLevelButtonController : public engine::Behaviour {
public:
    int failCountForApparition = 4;
    engine::Ref<ButtonAdsAvailable> skipAdsBtn;

    int FailCount() const { return failCount_; }
    bool IsActive() const { return isActive_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void OnClickedSkipLevelButton();
    void OnFail();
    void Show();
    void Hide();

private:
    void OnLoadedLevel();
    void OnSkipResult(bool watched);

    engine::Ref<engine::Animator> animator_;
    int failCount_ = 0;
    bool isActive_ = false;
    GameEventSubscriptions subscriptions_;
};
