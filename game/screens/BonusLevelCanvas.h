#pragma once
#include "engine/core/Ref.h"
#include "game/basics/GameEvent.h"
#include "game/modes/BonusLevelPage.h"
#include "game/screens/UiPage.h"

namespace engine {
class Animator;
class Image;
}  // namespace engine
class ButtonAdsAvailable;
class OriginAdsRect;
class SkinItem;
class SpecialLevelBallCounter;

// The special reward level's page: the balls left, the no-more-balls pop-up and the
// won-skin pop-up. The classic mode drives it; the shop and the mode page push it aside.
class SpecialLevelCanvas : public UiPage, public SpecialLevelPage {
public:
    engine::Ref<SpecialLevelBallCounter> BallCounter;
    engine::Ref<ButtonAdsAvailable> getBallAdsBtn;
    engine::Ref<engine::Image> skinImage;
    engine::Ref<OriginAdsRect> originAdsRect_child;

    // Initialises the page first when the classic mode reaches it before its start step.
    engine::Animator* Animator();

    void OnEnable() override;
    void OnDisable() override;

    void Open() override { UiPage::Open(); }
    void CloseImmediate() override { UiPage::CloseImmediate(); }
    void ShowBallCounter();
    void HideBallCounter();
    void ShowNoMoreBallsPopup() override;
    void HideNoMoreBallsPopup() override;
    void ShowSkinPopup();
    void HideSkinPopup();
    void ShowUnlockedSkinPopup(SkinItem& item) override;
    void ResetBalls() override;
    void FlashOpen() override;
    void FlashClose() override;
    void CheckAndOpen();
    void RemoveNextBall() override;
    void ActivateAllBalls() override;

    void OnClickGetBallsButton();
    void OnClickNoThanksButton();
    void OnClickedTapToContinueSkinPopup();

protected:
    void _Initialize() override;
    void _OnOpen() override;
    void _OnClose() override;
    bool ShouldBeOpenOnStart() override { return false; }

private:
    void SetBool(int hash, bool value);

    engine::Ref<engine::Animator> animator_;
    GameEventSubscriptions subscriptions_;
};
