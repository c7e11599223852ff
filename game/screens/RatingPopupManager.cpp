#include "game/screens/RatingPopupManager.h"

#include "engine/core/Debug.h"
#include "engine/reflect/Reflect.h"
#include "game/basics/GameEvents.h"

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

// The prompt itself (PopupTitle, PopupMessage, PopupLocation) belongs to the channel layer's
// rating service, which this game does not ship; the line marks where it would be asked for.
void RatingPopupManager::ShowRatingPopup() { engine::Debug::Log("Showing rating popup"); }
