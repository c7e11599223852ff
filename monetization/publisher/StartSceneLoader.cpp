#include "monetization/publisher/StartSceneLoader.h"

#include "engine/assets/SceneManager.h"
#include "engine/reflect/Reflect.h"

namespace Kx {

namespace {
const auto reg_ = engine::reflect::Register<StartSceneLoader, engine::Behaviour>("Kx.StartSceneLoader")
                      .Field("sceneName", &StartSceneLoader::sceneName);
}  // namespace

// Started inside a frame, so the load waits for the frame's end instead of pulling the
// start scene away under the engine's feet.
void StartSceneLoader::Start() { engine::SceneManager::LoadScene(sceneName); }

}  // namespace Kx
