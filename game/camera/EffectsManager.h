#pragma once
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/basics/GameEvent.h"
#include "game/basics/GameSingleton.h"

namespace engine {
class ParticleSystem;
class Template;
class Transform;
}  // namespace engine

// Plays the game's particle effects: confetti at the hole on a win, a splash where the ball
// falls out, a star burst where a star is picked up. The confetti and the splash are single
// scene objects moved and replayed; only the star burst is copied per use.
class EffectsManager : public GameSingleton<EffectsManager> {
public:
    engine::Ref<engine::ParticleSystem> confettis;
    engine::Ref<engine::Template> starCollected;
    engine::Ref<engine::ParticleSystem> plouf;

    void OnEnable() override;
    void OnDisable() override;

    // Parented so the confetti travels with the level when it slides away.
    void PlayConfettis(const engine::Vector3& position, engine::Transform* parent);

private:
    void DetachConfettis();
    void PlayStarCollected(const engine::Vector3& position);
    void PlayPlouf(const engine::Vector3& position);

    GameEventSubscriptions subscriptions_;
};
