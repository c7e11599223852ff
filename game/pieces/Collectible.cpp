/*
 * Shrinks a touched star, reports it and switches its object off, then grows it back on request; a
 * second behaviour steps an object around a list of points. OnTrigger and Activate share two
 * pieces of state: collected_ blocks repeat touches, and shrink_ tells Activate whether the shrink
 * is still running. The touch event goes out at once, the collected event from the shrink's
 * completion callback.
 */
#include "game/pieces/Collectible.h"

#include <glm/geometric.hpp>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "game/basics/GameEvents.h"

namespace {

const auto regStar = engine::reflect::Register<Collectible, engine::Behaviour>("Collectible")
                         .Field("disparitionTime", &Collectible::disparitionTime);
const auto regMover = engine::reflect::Register<CollectibleMover, engine::Behaviour>("CollectibleMover")
                          .Field("targets", &CollectibleMover::targets)
                          .Field("targetId", &CollectibleMover::targetId)
                          .Field("speed", &CollectibleMover::speed)
                          .Field("distanceToSwitchTarget", &CollectibleMover::distanceToSwitchTarget);

constexpr float kRegrowTime = 0.15f;
constexpr float kReappearTime = 0.25f;

}  // namespace

// Taken before a shrink can change the scale, so both growing tweens know what size to return to.
void Collectible::Awake() { _defaultScale = GetTransform().LocalScale(); }

void Collectible::OnTrigger() {
    // Further contacts during the shrink stop here, until Activate or SetCollected clears the
    // flag.
    if (collected_) return;
    collected_ = true;
    GameEvents::OnBallEnteredCollectibleTrigger.Raise();
    // The tween may outlive the star (its level unloads mid-shrink), so it holds a weak handle.
    engine::Ref<Collectible> self(this);
    shrink_ = engine::Tweens::LocalScale(GetTransform(), engine::Vector3(0.f), disparitionTime)
                  .SetEase(engine::Ease::InBack)
                  .OnComplete([self] {
                      if (!self) return;
                      GameEvents::OnCollectibleCollected.Raise(self->GetTransform().Position());
                      // With the handle empty and the object off, a later Activate takes its
                      // second path and grows the star from zero.
                      self->shrink_ = {};
                      self->GetSceneObject().SetActive(false);
                  })
                  .OnKill([self] {
                      if (self) self->shrink_ = {};
                  });
}

void Collectible::Activate() {
    collected_ = false;
    engine::Transform& t = GetTransform();
    if (shrink_.IsActive()) {
        engine::Tween running = shrink_;
        // The member is emptied before the kill, so the kill callback finds no live handle to
        // drop. The regrow then starts from whatever scale the shrink had reached.
        shrink_ = {};
        running.Kill(false);
        engine::Tweens::LocalScale(t, _defaultScale, kRegrowTime).SetEase(engine::Ease::InOutSine);
        return;
    }
    // An active star with no shrink running is already shown or growing back, so its scale is left
    // alone.
    if (GetSceneObject().ActiveSelf()) return;
    GetSceneObject().SetActive(true);
    t.SetLocalScale(engine::Vector3(0.f));
    engine::Tweens::LocalScale(t, _defaultScale, kReappearTime).SetEase(engine::Ease::InOutSine);
}

void CollectibleMover::Update() {
    if (targetId < 0 || targetId >= static_cast<int>(targets.size()) || !targets[targetId]) return;
    engine::Transform& t = GetTransform();
    engine::Vector3 to = targets[targetId]->GetTransform().Position() - t.Position();
    float length = glm::length(to);
    // Standing exactly on the point would make the division by length below a division by zero.
    if (length > 0.f) {
        // The step is taken along the mover's own axes, as its designers placed the points.
        engine::Vector3 step = to / length * speed * engine::Time::DeltaTime();
        t.SetPosition(t.Position() + t.Rotation() * step);
    }
    // Measured again after the step. With three targets the index runs 0, 1, 2 and then back to 0.
    if (glm::distance(targets[targetId]->GetTransform().Position(), t.Position()) <= distanceToSwitchTarget)
        targetId = (targetId + 1) % static_cast<int>(targets.size());
}
