/*
 * Copies out non-owning pointers to a scene's roots in order, skipping those already marked
 * destroyed.
 */
#include "engine/core/Scene.h"

#include "engine/core/SceneObject.h"

namespace engine {

std::vector<SceneObject*> Scene::RootObjects() const {
    std::vector<SceneObject*> out;
    for (auto& r : roots_)
        if (!r->IsDestroyed()) out.push_back(r.get());
    return out;
}

}  // namespace engine
