#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace engine {

class Template;
class Transform;

// Scenes are data files under <assets>/Scenes/<name>.json. Build indices come from the
// order in <assets>/Scenes/build.json ({"scenes": ["Start", "Game"]}); others get -1.
// A scene name stays inside the Scenes folder: no "..", no absolute path. Loads that fail
// where the caller cannot be told (inside a frame, at the frame's end) go to AssetFaults.
class SceneManager {
public:
    // Inside a frame the load happens at the end of the frame (the caller's scene may be
    // the one unloaded); outside a frame it happens at once. A single load unloads every
    // scene but the persistent one. Returns false (and logs) when the scene is missing.
    static bool LoadScene(const std::string& name, bool additive = false);
    // Loads now, whatever the caller is doing; throws AssetError on a malformed file.
    static Scene& LoadSceneNow(const std::string& name, bool additive = false);
    // Completion runs once the scene is loaded (at the end of the frame).
    static void LoadSceneAsync(const std::string& name, bool additive, std::function<void(Scene*)> done);
    static bool SceneExists(const std::string& name);
    // A relative path below Scenes, without "." or ".." parts (a name from the command line
    // or from data never reaches a file elsewhere).
    static bool IsSceneName(const std::string& name);
    // Scene loads run so far, failed ones included, and whether one waits for the frame's end:
    // together they tell when a start-up has settled.
    static std::size_t LoadCount();
    static bool LoadPending();

    static Scene& GetActiveScene();
    static void SetActiveScene(Scene& scene);
    static std::vector<Scene*> LoadedScenes();
    static Scene* GetSceneByName(const std::string& name);
    static void MergeScenes(Scene& from, Scene& into);
    static void UnloadScene(Scene& scene);
    static int BuildIndexOf(const std::string& name);

    // Called by the frame loop; runs requested loads.
    static void RunPendingLoads();
    static void Reset();
};

// Copies a template or an existing object (references inside the copy point into the
// copy). Awake/OnEnable of every component of the copy run before it returns.
SceneObject& Instantiate(const Template& source, Transform* parent = nullptr);
SceneObject& Instantiate(const Template& source, const Vector3& position, const Quaternion& rotation,
                         Transform* parent = nullptr);
SceneObject& Instantiate(const SceneObject& source, Transform* parent = nullptr, bool keepWorldPose = false);
SceneObject& Instantiate(const SceneObject& source, const Vector3& position, const Quaternion& rotation,
                         Transform* parent = nullptr);
template <class T>
T* Instantiate(const T& component, Transform* parent = nullptr) {
    auto& copy = Instantiate(component.GetSceneObject(), parent);
    return copy.template GetComponent<T>();
}

}  // namespace engine
