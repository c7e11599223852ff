#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/routines/Routine.h"
#include "game/basics/GameEvent.h"
#include "game/screens/MenuPanel.h"

namespace engine {
class Animator;
class CanvasGroup;
class Object;
class Text;
class Transform;
}  // namespace engine
class ButtonAdsAvailable;
class EndGameLevelCounter;
class SkinShop;

namespace UI {

// The end-of-level panel: the won level's number and place in its batch, and the tap that
// continues to the next level, which every tenth time hands over to the free-skin pop-up.
class EndGameWinMenu : public MenuPanel {
public:
    static constexpr const char* LevelCountSinceFreeSkinPopupKey = "LevelCountSinceFreeSkinPopup";

    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::Transform> tapToContinueText;
    engine::Ref<EndGameLevelCounter> endGameLevelCounter;
    float tapToContinueScaleTime = 1.f;
    float timeUntilClickable = 0.5f;
    int levelCountForEndGamePopup = 10;
    std::vector<engine::Ref<engine::CanvasGroup>> celebrationWords;
    engine::Ref<ButtonAdsAvailable> buttonAdsAvailable;

    // Continues (and skips) since the free-skin pop-up was last due; 1 on a fresh install.
    static int LevelCountSinceLastPopup();
    static void SetLevelCountSinceLastPopup(int value);

    bool Clickable() const { return clickable_; }

    int SetStateId() override;
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnActivate(bool immediate) override;
    void OnDeactivate(bool immediate) override;

    void OnClickedTapToContinueButton();
    void OnClickedNextLevel(bool forceClick);
    void RegularEndGame();

private:
    bool FreeSkinPopupDue() const;
    static SkinShop* ShopController();
    engine::Routine BecomeClickable();

    engine::Ref<engine::Animator> animator_;
    engine::RoutineHandle clickableRoutine_;
    bool clickable_ = false;
    // The colour batch advances the stored palette each time it is announced, so one end
    // screen announces it once even when a pop-up or the no-ads page hands the continue back.
    bool colorBatchAnnounced_ = false;
    GameEventSubscriptions subscriptions_;
};

}  // namespace UI
