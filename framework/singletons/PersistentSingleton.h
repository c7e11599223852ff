/*
 * Gives a component type T one shared instance, resolved lazily. Instance tests the quit flags,
 * then under the lock returns the remembered reference or lets FindOrCreate search the scenes and,
 * if nothing turns up, Create build one. OnDestroy and OnApplicationQuit write to the same static
 * state, which decides whether a later Instance searches again or returns null. Each T has its own
 * copy of that state.
 */
#pragma once
#include <mutex>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Find.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Statics.h"
#include "framework/singletons/TypeName.h"

namespace Velkor::Tools {

// The one component of type T, found in the loaded scenes or created on a persistent
// object "~" + T's full name at first use; refused (null) once the application quits.
// Subclasses that override OnDestroy or OnApplicationQuit call these versions too.
template <class T>
class PersistentSingleton : public engine::Behaviour {
public:
    // Taking the address of reset_ forces the compiler to instantiate that static member. Members
    // of a template that nothing uses are not instantiated, so the reset would otherwise not be
    // registered for T.
    static T* Instance() {
        (void)&reset_;
        if (applicationIsQuitting || engine::Application::IsQuitting()) {
            engine::Debug::LogWarning("[PersistentSingleton] Instance '" + SimpleTypeName<T>() +
                                      "' already destroyed on application quit. Won't create again - returning null.");
            return nullptr;
        }
        std::lock_guard guard(_lock);
        if (!_instance) FindOrCreate();
        return _instance.Get();
    }
    static void SetInstance(T* instance) { _instance = instance; }
    static bool ApplicationIsQuitting() { return applicationIsQuitting; }

    void OnDestroy() override {
        engine::Scene* scene = GetSceneObject().GetScene();
        // With no scene or a negative build index, Instance refuses from now on. With an index of
        // 0 or more only the reference is dropped, and the next Instance searches or creates
        // again.
        if (!scene || scene->BuildIndex() < 0) applicationIsQuitting = true;
        _instance.Reset();
    }
    void OnApplicationQuit() override { applicationIsQuitting = true; }

private:
    static void FindOrCreate() {
        auto found = engine::FindObjectsOfType<T>();
        // The first match is adopted and the others are left alone. This branch returns before
        // KeepAcrossSceneLoads.
        if (found.size() > 1) {
            _instance = found.front();
            engine::Debug::LogError(
                "[PersistentSingleton] Something went really wrong  - there should never be more than 1 singleton! "
                "Reopenning the scene might fix it.");
            return;
        }
        if (found.empty()) {
            Create();
            return;
        }
        _instance = found.front();
        engine::SceneObject& object = found.front()->GetSceneObject();
        object.KeepAcrossSceneLoads();
        engine::Debug::Log("[PersistentSingleton] Using instance already created: " + object.Name());
    }

    static void Create() {
        auto& object = engine::SceneObject::Create("~" + FullTypeName<T>());
        // The component's own creation code runs here, inside the lock.
        _instance = &object.template AddComponent<T>();
        object.KeepAcrossSceneLoads();
        engine::Debug::Log("[PersistentSingleton] An instance of " + SimpleTypeName<T>() +
                           " is needed in the scene, so '" + object.Name() +
                           "' was created with KeepAcrossSceneLoads.");
    }

    static inline engine::Ref<T> _instance;
    // Recursive because T's creation code runs under this lock and may call Instance on the same
    // thread, which would deadlock a plain mutex.
    static inline std::recursive_mutex _lock;
    static inline bool applicationIsQuitting = false;
    static inline engine::StaticReset reset_{[] {
        // Both must be cleared: a quit flag left true would make Instance return null for the
        // whole next run in the same process.
        _instance.Reset();
        applicationIsQuitting = false;
    }};
};

}  // namespace Velkor::Tools
