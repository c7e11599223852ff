#include "game/screens/RatingPopupManager.h"

#include "engine/core/Debug.h"
#include "engine/reflect/Reflect.h"
#include "game/basics/GameEvents.h"
#include "monetization/rating/RatingPopUp.h"

namespace {
const auto reg = engine::reflect::Register<RatingPopupManager, engine::Behaviour>("RatingPopupManager")
                     .Field("targetLevelCountSinceLastPopup", &RatingPopupManager::targetLevelCountSinceLastPopup);
}  // namespace

void RatingPopupManager::Awake() {
    GameSingleton::Awake();
    if (Instance() != this) return;
    subscriptions_.Add(GameEvents::OnWinCurrentLevel, [this](bool) { OnWinCurrentLevel(); });
}

void RatingPopupManager::OnDestroy() { subscriptions_.Clear(); }

// Back to 0 on every target-th win.
void RatingPopupManager::OnWinCurrentLevel() {
    levelCount_ = levelCount_ + 1 < targetLevelCountSinceLastPopup ? levelCount_ + 1 : 0;
}

// Nothing calls it yet: whether and when the game asks for a rating is still open.
void RatingPopupManager::ShowRatingPopup() {
    engine::Debug::Log("Showing rating popup");
    // A refusal to show (already shown or answered) is the normal case, not a fault.
    RatingPopUp::ShowRatePopUp(PopupTitle, PopupMessage, PopupLocation).MarkHandled();
}
