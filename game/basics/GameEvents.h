#pragma once
#include "engine/anim/AnimationCurve.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/basics/GameEvent.h"
#include "game/basics/GameMode.h"

namespace engine {
class Camera;
class SceneObject;
}  // namespace engine
class HoleController;
class LevelController;

// Each class only fixes the argument list of an event.
class IntEvent : public GameEvent<int> {};
class BoolEvent : public GameEvent<bool> {};
class Vector3Event : public GameEvent<engine::Vector3> {};
class HoleEvent : public GameEvent<engine::Ref<HoleController>> {};
class LevelControllerEvent : public GameEvent<engine::Ref<LevelController>> {};
class LoadedLevelEvent : public GameEvent<engine::Ref<LevelController>, bool> {};
class CameraEvent : public GameEvent<engine::Ref<engine::Camera>, float, engine::AnimationCurve> {};
class GameModeEvent : public GameEvent<GameMode> {};

// The bus between game play, the game's screens and the shop's screens. Raisers hold no
// reference to their listeners; components subscribe when enabled and unsubscribe when
// disabled (a few for their whole life), so a disabled component is never called.
class GameEvents {
public:
    class SceneObjectEvent : public GameEvent<engine::Ref<engine::SceneObject>> {};

    static inline GameEvent<> OnClickedResetButton;
    static inline GameEvent<> OnClickedTapToContinueEndGame;
    static inline GameEvent<> OnClickedNextAfterColorBatch;
    // True when the mode reports the level's end itself.
    static inline BoolEvent OnWinCurrentLevel;
    static inline GameEvent<> OnStartAiming;
    static inline GameEvent<> OnBallEnteredCollectibleTrigger;
    static inline GameEvent<> OnLaunchedBall;
    static inline HoleEvent OnBallEnteredHole;
    static inline Vector3Event OnCollectibleCollected;
    static inline Vector3Event OnBallEnteredLoseTrigger;
    static inline GameEvent<> OnSkinUnlocked;
    static inline GameEvent<> OnOpenShop;
    static inline GameEvent<> OnCloseShop;
    static inline SceneObjectEvent OnSkinChanged;
    static inline GameEvent<> FreeSkinOnClickedNoThanks;
    static inline GameEvent<> FreeSkinOnShowPopup;
    static inline GameEvent<> FreeSkinOnTapToContinue;
    static inline GameEvent<> OnClickedGetMoreBalls;
    static inline GameEvent<> OnClickedSpecialLevelNoThanks;
    // Whether the special level was won.
    static inline BoolEvent OnExitSpecialLevel;
    static inline GameEvent<> OnClickedSkipLevelButton;
    static inline GameEvent<> OnSkipLevel;
    static inline GameModeEvent OnGameModeChanged;
    static inline GameModeEvent OnGameModeUnlocked;
    static inline GameModeEvent OnGameModeCleared;
    static inline GameEvent<> OnCloseGameModeView;
    static inline GameEvent<> OnOpenGameModeView;
    static inline GameEvent<> OnClickedNoAdsCloseButton;
    static inline GameEvent<> OnClickedBuyNoAds;
    static inline GameEvent<> OnBuyNoAdsSuccess;
    static inline GameEvent<> OnRewardedWatched;
    // The new level, and whether it was placed at once (no slide).
    static inline LoadedLevelEvent OnLoadedLevel;
    static inline LevelControllerEvent OnLoadedLevelFinishedTransition;
    static inline CameraEvent OnTriggerCameraPosition;
    static inline IntEvent OnCoinAmountChanged;
    static inline IntEvent OnCoinAmountChanged_Fake;
    // Asked of the registered player controller, enabled or not, by the modes, which do not
    // include it (it includes them).
    static inline GameEvent<> OnResetBallRequested;
    static inline GameEvent<> OnHideBallRequested;
};
