#include "framework/scene/ASceneController.h"

#include "engine/assets/SceneManager.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"

namespace Velkor::Tools {

namespace {
const auto reg = engine::reflect::Register<ASceneController, engine::Behaviour>("Velkor.Tools.ASceneController");

// The scene the load made, not the first one of that name: loading one scene twice must
// place the second copy.
engine::Transform* PlaceLoadedScene(engine::Scene* loaded, const engine::Vector3& position, bool mergeScene,
                                    const std::string& activeName) {
    const auto roots = loaded ? loaded->RootObjects() : std::vector<engine::SceneObject*>{};
    if (roots.empty()) return nullptr;
    engine::SceneObject& first = *roots.front();
    first.GetTransform().SetPosition(position);
    // The active scene is looked up again by name: the load may have run a frame later.
    engine::Scene* active = engine::SceneManager::GetSceneByName(activeName);
    if (mergeScene && active && active != loaded) engine::SceneManager::MergeScenes(*loaded, *active);
    if (auto* controller = first.GetComponent<ASceneController>()) controller->InitScene();
    return &first.GetTransform();
}
}  // namespace

engine::Promise<engine::Transform*> ASceneController::LoadSceneAsync(const std::string& sceneName, bool mergeScene) {
    return LoadSceneAsync(sceneName, engine::Vector3(0.f, 0.f, 0.f), mergeScene);
}

engine::Promise<engine::Transform*> ASceneController::LoadSceneAsync(const std::string& sceneName,
                                                                     const engine::Vector3& position,
                                                                     bool mergeScene) {
    engine::Promise<engine::Transform*> promise;
    const std::string activeName = engine::SceneManager::GetActiveScene().Name();
    engine::SceneManager::LoadSceneAsync(sceneName, true, [=](engine::Scene* loaded) {
        promise.Resolve(PlaceLoadedScene(loaded, position, mergeScene, activeName));
    });
    return promise;
}

}  // namespace Velkor::Tools
