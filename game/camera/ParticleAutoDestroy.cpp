/*
 * Polls the object's particle systems in each LateUpdate and destroys the whole object at the
 * first check that finds none alive.
 */
#include "game/camera/ParticleAutoDestroy.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/ParticleSystem.h"

namespace {
const auto reg = engine::reflect::Register<ParticleAutoDestroy, engine::Behaviour>("ParticleAutoDestroy");
}  // namespace

void ParticleAutoDestroy::LateUpdate() {
    // One live system is enough to keep the object for another frame.
    for (engine::ParticleSystem* fx : GetSceneObject().GetComponentsInChildren<engine::ParticleSystem>(true))
        if (fx->IsAlive()) return;
    engine::Destroy(GetSceneObject());
}
