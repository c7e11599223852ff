#pragma once
#include "game/basics/GameEvent.h"
#include "game/basics/GameSingleton.h"

// Counts won levels towards a rate-the-app prompt. The game never shows the prompt; the
// count and the show operation (the phone's rate-us dialog) are kept for when it will.
class RatingPopupManager : public GameSingleton<RatingPopupManager> {
public:
    static constexpr const char* PopupTitle = "Enjoying Quillmere?";
    static constexpr const char* PopupMessage = "Tap a star to rate it on the App Store.";
    static constexpr const char* PopupLocation = "EndGame";

    int targetLevelCountSinceLastPopup = 10;

    int LevelCount() const { return levelCount_; }

    void Awake() override;
    void OnDestroy() override;

    void ShowRatingPopup();

private:
    void OnWinCurrentLevel();

    int levelCount_ = 0;
    GameEventSubscriptions subscriptions_;
};
