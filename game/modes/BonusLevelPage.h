#pragma once

class SkinItem;

// What the classic mode asks of the special-level page and of the page's ball counter. The
// page is a screen (its own page base), so this is a plain interface beside that base, and
// the mode holds the page as a component handle.
class SpecialLevelPage {
public:
    virtual ~SpecialLevelPage() = default;
    virtual void Open() = 0;
    virtual void CloseImmediate() = 0;
    virtual void ResetBalls() = 0;
    virtual void FlashOpen() = 0;
    virtual void FlashClose() = 0;
    virtual void ShowUnlockedSkinPopup(SkinItem& item) = 0;
    virtual void ShowNoMoreBallsPopup() = 0;
    virtual void HideNoMoreBallsPopup() = 0;
    // The ball counter's: one ball fewer shown, and every ball left shown again.
    virtual void RemoveNextBall() = 0;
    virtual void ActivateAllBalls() = 0;
};
