#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/Find.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "monetization/publisher/SingletonInterfaceExtend.h"

namespace Kx {

// Base of the bridge managers: one component per manager type, on a persistent scene
// object named after the type (TManager::kTypeName), found or created on first use.
template <class TManager, class TBase>
class ComponentSingleton : public engine::Behaviour, public SingletonInterface<TBase> {
public:
    static TManager* Instance() {
        if (TManager* live = mInstance.Get()) return live;
        auto found = engine::FindObjectsOfType<TManager>();
        mInstance = found.empty() ? nullptr : found.front();
        if (found.size() >= 2) engine::Debug::LogError("More than 1!");
        if (!mInstance) mInstance = &Create();
        // A manager placed in the scene by hand gets the same set-up as a created one;
        // without it its first forwarded call would have no implementation to reach.
        if (!mInstance->mInterface) mInstance->SetUp();
        return mInstance.Get();
    }
    static bool HasInstance() { return mInstance.Get() != nullptr; }
    // For the static resets: the manager is gone with the scenes that held it.
    static void ResetInstance() { mInstance.Reset(); }

    const std::string& Tag() const { return mTag; }
    TBase* Interface() const { return mInterface.get(); }
    void SetInterface(std::unique_ptr<TBase> implementation) { mInterface = std::move(implementation); }

    void OnDestroy() override {
        if (mInstance.Get() == this) mInstance.Reset();
    }

protected:
    std::string mTag;
    std::unique_ptr<TBase> mInterface;

private:
    static TManager& Create() {
        std::string name = TManager::kTypeName;
        engine::Debug::Log("Instance Name: " + name);
        engine::SceneObject* object = engine::SceneObject::Find(name);
        if (!object) object = &engine::SceneObject::Create(name);
        return object->AddComponent<TManager>();
    }

    void SetUp() {
        mTag = RemoveWord(TManager::kTypeName, "Manager");
        SingletonInterfaceExtend::AssemblyCreate(mTag, mInterface);
        this->init();
        engine::SceneObject& object = GetSceneObject();
        if (!object.Parent()) object.KeepAcrossSceneLoads();
    }

    static std::string RemoveWord(std::string text, const std::string& word) {
        for (auto at = text.find(word); at != std::string::npos; at = text.find(word)) text.erase(at, word.size());
        return text;
    }

    static inline engine::Ref<TManager> mInstance;
};

}  // namespace Kx
