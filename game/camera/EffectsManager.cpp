#include "game/camera/EffectsManager.h"

#include "engine/assets/SceneManager.h"
#include "engine/assets/Template.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "engine/reflect/Codecs.h"
#include "engine/render/ParticleSystem.h"
#include "game/basics/GameEvents.h"
#include "game/levels/LevelController.h"

namespace {
const auto reg = engine::reflect::Register<EffectsManager, engine::Behaviour>("EffectsManager")
                     .Field("confettis", &EffectsManager::confettis)
                     .Field("starCollected", &EffectsManager::starCollected)
                     .Field("plouf", &EffectsManager::plouf);
}  // namespace

void EffectsManager::OnEnable() {
    subscriptions_.Add(GameEvents::OnWinCurrentLevel, [this](bool) {
        if (LevelController* level = LevelController::Current.Get())
            PlayConfettis(level->HolePosition(), &level->GetTransform());
    });
    subscriptions_.Add(GameEvents::OnLoadedLevelFinishedTransition, [this](engine::Ref<LevelController>) {
        DetachConfettis();
    });
    // A level swapped in place (a mode change) is removed without a slide, so no finished
    // transition comes; the confetti still under it would go with it, and every later win
    // would celebrate with nothing. The old level is only removed at the end of the frame.
    subscriptions_.Add(GameEvents::OnLoadedLevel, [this](engine::Ref<LevelController>, bool immediate) {
        if (immediate) DetachConfettis();
    });
    subscriptions_.Add(GameEvents::OnCollectibleCollected, [this](engine::Vector3 at) { PlayStarCollected(at); });
    subscriptions_.Add(GameEvents::OnBallEnteredLoseTrigger, [this](engine::Vector3 at) { PlayPlouf(at); });
}

void EffectsManager::OnDisable() { subscriptions_.Clear(); }

void EffectsManager::PlayConfettis(const engine::Vector3& position, engine::Transform* parent) {
    engine::ParticleSystem* fx = confettis.Get();
    if (!fx) return;
    engine::Transform& t = fx->GetTransform();
    t.SetPosition(position);
    t.SetParent(parent, true);
    fx->Play();
}

void EffectsManager::DetachConfettis() {
    if (engine::ParticleSystem* fx = confettis.Get()) fx->GetTransform().SetParent(nullptr, true);
}

void EffectsManager::PlayStarCollected(const engine::Vector3& position) {
    engine::Template* burst = starCollected.Get();
    if (!burst) return;
    engine::SceneObject& copy = engine::Instantiate(*burst);
    copy.GetTransform().SetPosition(position);
}

void EffectsManager::PlayPlouf(const engine::Vector3& position) {
    engine::ParticleSystem* fx = plouf.Get();
    if (!fx) return;
    fx->GetTransform().SetPosition(position);
    fx->Play();
}
