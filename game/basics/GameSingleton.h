#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Statics.h"
#include "framework/singletons/TypeName.h"

// The game's manager components: the first one created registers itself; a later one
// removes its own object, so the registered manager is never replaced behind its users.
// Subclasses that extend Awake call this one first.
template <class T>
class GameSingleton : public engine::Behaviour {
public:
    // Null until one registers, and once the registered one's object is destroyed.
    static T* Instance() {
        (void)&reset_;
        return instance_.Get();
    }

    void Awake() override {
        if (T* existing = instance_.Get()) {
            engine::Debug::Log("[" + Velkor::Tools::SimpleTypeName<T>() + "] An instance already exists: " +
                               existing->GetSceneObject().Name());
            engine::Destroy(GetSceneObject());
            return;
        }
        instance_ = static_cast<T*>(this);
    }

private:
    static inline engine::Ref<T> instance_;
    static inline engine::StaticReset reset_{[] { instance_.Reset(); }};
};
