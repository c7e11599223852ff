#include "game/levels/LevelManager.h"

#include <algorithm>

#include "engine/assets/AssetFaults.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneManager.h"
#include "engine/assets/Template.h"
#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Statics.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "engine/storage/Prefs.h"
#include "engine/render/ParticleSystem.h"
#include "game/basics/GameEvents.h"
#include "game/camera/EffectsManager.h"
#include "game/levels/LevelController.h"
#include "game/modes/GameModeController.h"
#include "game/modes/GameModeManager.h"

namespace {
const auto reg = engine::reflect::Register<LevelManager, engine::Behaviour>("LevelManager")
                     .Field("levelGoAwaySpeed", &LevelManager::levelGoAwaySpeed)
                     .Field("levelGoInSpeed", &LevelManager::levelGoInSpeed)
                     .Field("easing", &LevelManager::easing)
                     .Field("transitionDistance", &LevelManager::transitionDistance)
                     .Method("LoadLevel", &LevelManager::LoadLevel);

const engine::StaticReset reset{[] {
    LevelManager::InTransition = false;
    LevelManager::CurrentLevel.Reset();
    LevelManager::CurrentLevelTemplateName.clear();
}};

constexpr const char* kGlobalLevelIndexKey = "GlobalLevelIndex";

// The win confetti is one scene object, parented to the won level so it travels with it.
// A level removed while it still holds it (a mode change, a slide-out that ends before the
// next level has arrived) would take it along, and every later win would celebrate with
// nothing.
void DestroyLevel(engine::SceneObject& level) {
    EffectsManager* effects = EffectsManager::Instance();
    engine::ParticleSystem* confettis = effects ? effects->confettis.Get() : nullptr;
    if (confettis && confettis->GetTransform().IsChildOf(level.GetTransform()))
        confettis->GetTransform().SetParent(nullptr, true);
    engine::Destroy(level);
}
}  // namespace

int LevelManager::GlobalLevelIndex() { return engine::Prefs::GetInt(kGlobalLevelIndexKey, 0); }
void LevelManager::SetGlobalLevelIndex(int value) { engine::Prefs::SetInt(kGlobalLevelIndexKey, value); }

void LevelManager::OnEnable() {
    subscriptions_.Add(GameEvents::OnGameModeChanged, [this](GameMode) { LoadLevel(true); });
    subscriptions_.Add(GameEvents::OnClickedTapToContinueEndGame, [this] { OnClickedTapToContinueEndGame(); });
    subscriptions_.Add(GameEvents::OnSkipLevel, [this] { LoadLevel(false); });
    subscriptions_.Add(GameEvents::OnExitSpecialLevel, [this](bool) { LoadLevel(false); });
}

void LevelManager::OnDisable() { subscriptions_.Clear(); }

void LevelManager::Start() { LoadLevel(true); }

void LevelManager::OnClickedTapToContinueEndGame() {
    SetGlobalLevelIndex(GlobalLevelIndex() + 1);
    if (GameModeManager* modes = GameModeManager::Instance()) {
        modes->IncrementCurrentModeLevelIndex();
    } else {
        engine::Debug::LogError("Current GameModeController is null.");
    }
    LoadLevel(false);
}

void LevelManager::LoadLevel(bool immediate) {
    if (LevelController* current = CurrentLevel.Get()) {
        if (immediate) {
            // A mode change can come in the middle of a slide: the slides are dropped with the
            // levels they move, and input is freed, or it would stay locked with no slide left
            // to end it.
            StopSlides();
            DestroyLevel(current->GetSceneObject());
        } else {
            InTransition = true;
            SlideOut(*current);
        }
    }
    GameModeManager* modes = GameModeManager::Instance();
    GameModeController* controller = modes ? modes->GetCurrentGameModeController() : nullptr;
    CurrentLevel.Reset();
    if (controller) CopyPlayableLevel(*controller);
    if (!CurrentLevel) {
        engine::Debug::LogError("[LevelManager] The level copy failed: no LevelController from the template of mode " +
                                GameModeName(GameModeManager::CurrentGameMode()) + ".");
        return;
    }
    if (!immediate) SlideIn(*CurrentLevel);
    controller->InitializeLevel(*CurrentLevel);
    GameEvents::OnLoadedLevel.Raise(CurrentLevel, immediate);
}

// A template whose data is damaged costs the player that level, not the game: the fault is
// logged and the mode moves on to its next level, for as many levels as it has, until it
// offers a template that already failed (a special level it keeps choosing, say).
void LevelManager::CopyPlayableLevel(GameModeController& controller) {
    std::vector<engine::Template*> failed;
    for (int attempt = 0; attempt < std::max(controller.LevelCount(), 1); ++attempt) {
        engine::Template* levelTemplate = controller.GetLevelTemplate();
        if (!levelTemplate || std::find(failed.begin(), failed.end(), levelTemplate) != failed.end()) return;
        try {
            engine::SceneObject& copy = engine::Instantiate(*levelTemplate);
            CurrentLevel = copy.GetComponent<LevelController>();
            CurrentLevelTemplateName = levelTemplate->Name();
            if (!CurrentLevel) engine::Destroy(copy);
            return;
        } catch (const engine::AssetError& e) {
            engine::AssetFaults::Report("[LevelManager] The level " + levelTemplate->Name() +
                                        " cannot be built and is skipped: " + e.what());
            failed.push_back(levelTemplate);
            controller.IncrementIndex();
        }
    }
}

void LevelManager::SlideOut(LevelController& level) {
    engine::Ref<engine::SceneObject> outgoing(level.GetSceneObject());
    outgoing_.push_back(outgoing);
    Track(engine::Tweens::Move(level.GetTransform(), {-transitionDistance, 0, 0}, levelGoAwaySpeed)
              .SetEase(easing)
              .OnComplete([outgoing] {
                  if (engine::SceneObject* o = outgoing.Get()) DestroyLevel(*o);
              }));
}

void LevelManager::SlideIn(LevelController& level) {
    level.GetTransform().SetPosition({transitionDistance, 0, 0});
    Track(engine::Tweens::Move(level.GetTransform(), {0, 0, 0}, levelGoInSpeed)
              .SetEase(easing)
              .OnComplete([] {
                  GameEvents::OnLoadedLevelFinishedTransition.Raise(CurrentLevel);
                  InTransition = false;
              }));
}

void LevelManager::Track(engine::Tween slide) {
    std::erase_if(slides_, [](const engine::Tween& t) { return !t.IsActive(); });
    std::erase_if(outgoing_, [](const engine::Ref<engine::SceneObject>& o) { return !o; });
    slides_.push_back(slide);
}

void LevelManager::StopSlides() {
    for (engine::Tween& slide : slides_) slide.Kill();
    slides_.clear();
    // A level whose slide-out was cut short would otherwise stay beside the play area for good.
    for (auto& outgoing : outgoing_)
        if (engine::SceneObject* o = outgoing.Get()) DestroyLevel(*o);
    outgoing_.clear();
    InTransition = false;
}
