#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Object;
class Component;
class SceneObject;
class Scene;

// Where engine modules (input, physics, tweens, rendering, audio) plug into the frame.
enum class Phase {
    Input,        // first thing in a frame
    FixedStep,    // inside each fixed step, after FixedUpdate (physics steps here)
    AfterFixed,   // inside each fixed step, after the physics callbacks
    AfterUpdate,  // after Update, before routines resume
    AfterLate,    // after LateUpdate
    Render,       // after AfterLate
    FrameEnd,     // after end-of-frame routines and deferred destroys
};

// The frame loop and the lifecycle of scene objects and components. Most code never calls
// this directly: it is what SceneObject, Component, the scene loader and the harness use.
class Runtime {
public:
    // Runs one frame, reading the time from Clock::Current().
    static void Frame();
    static bool InFrame();

    static int AddSystem(Phase phase, std::function<void()> fn, int order = 0);
    static void RemoveSystem(int id);

    // Scene bookkeeping.
    static Scene& ActiveScene();
    static void SetActiveScene(Scene& scene);
    static Scene& PersistentScene();
    static Scene& AddScene(std::string name, int buildIndex);
    static std::vector<Scene*> LoadedScenes(bool includePersistent = true);
    // Destroys every object of the scene (with their hooks) and removes it.
    static void UnloadScene(Scene& scene);
    // Moves every root of `from` into `into` and removes `from`.
    static void MergeScenes(Scene& from, Scene& into);
    static void AdoptRoot(std::unique_ptr<SceneObject> object, Scene& scene);

    // While a batch is open, new components get no hooks; ActivateBatch then runs
    // Awake/OnEnable over the new objects in hierarchy order (scene loads, Instantiate).
    static void BeginBatch();
    static void EndBatch();
    static void ActivateBatch(const std::vector<SceneObject*>& roots);
    static bool InBatch();

    static void ComponentAdded(Component& component);
    static void SetComponentEnabled(Component& component, bool enabled);
    static void ActiveChanged(SceneObject& object, bool wasActiveInHierarchy);

    static void Destroy(Object& object, float delaySeconds = 0.f);
    static void DestroyImmediate(Object& object);

    static void BroadcastFocus(bool hasFocus);
    static void BroadcastPause(bool paused);
    static void BroadcastQuit();

    // Visits every live object of the loaded scenes depth-first, roots in order.
    static void ForEachObject(const std::function<void(SceneObject&)>& fn);

    // Bumped by every change that can change what a lookup over the scenes finds: objects
    // and components made or destroyed, activation, parents, sibling order, scenes. Type
    // lookups cache their answer against it, so a frame that changes nothing scans nothing.
    static uint64_t StructureVersion();
    static void TouchStructure();

    static size_t EnabledComponentCount();
    static void Reset();

private:
    struct State;
    static State& S();
    static void RunPendingStarts();
    static void RunFixedSteps();
    static void FlushDestroys(bool all);
    static void RunSystems(Phase phase);
    static void DestroyObjectNow(SceneObject& object);
    static void DestroyComponentNow(Component& component);
    static void RunDestroyHooks(SceneObject& object);
    static void ActivateComponent(Component& component);
    static void EnableComponent(Component& component);
    static void DisableComponent(Component& component);
    static void Compact();
};

// Deferred to the end of the frame; DestroyImmediate runs at once.
void Destroy(Object& object, float delaySeconds = 0.f);
void DestroyImmediate(Object& object);

}  // namespace engine
