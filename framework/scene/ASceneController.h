#pragma once
#include <string>

#include "engine/async/Promise.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Transform;
}

namespace Velkor::Tools {

// The root component of a scene loaded on top of the running one. The loader moves the
// scene's first root object into place, may merge the scene into the active one, and then
// lets this component set the scene up.
class ASceneController : public engine::Behaviour {
public:
    virtual void InitScene() = 0;

    // Resolves with the first root object's transform, or null for a scene without root
    // objects; never rejects (a missing scene is reported by the engine and resolves null).
    static engine::Promise<engine::Transform*> LoadSceneAsync(const std::string& sceneName, bool mergeScene);
    static engine::Promise<engine::Transform*> LoadSceneAsync(const std::string& sceneName,
                                                              const engine::Vector3& position, bool mergeScene);
};

}  // namespace Velkor::Tools
