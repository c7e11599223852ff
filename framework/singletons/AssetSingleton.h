#pragma once
#include <memory>
#include <string>

#include "engine/assets/Asset.h"
#include "engine/assets/Resources.h"
#include "engine/core/Ref.h"
#include "engine/core/Statics.h"
#include "framework/singletons/TypeName.h"

namespace Velkor::Tools {

class IAssetSingleton {
public:
    virtual ~IAssetSingleton() = default;
    virtual void OnInit() = 0;
};

// A settings asset with one shared instance: the asset named after T at the root of the
// resources, else one already loaded, else "ShellData/" + the name, else an empty one.
template <class T>
class AssetSingleton : public engine::Asset, public IAssetSingleton {
public:
    static T* Instance() {
        (void)&reset_;
        if (!_instance) CreateOrFetchAsset();
        return _instance.Get();
    }
    static void SetInstance(T* instance) { _instance = instance; }
    static void CreateCurrentInstance() { (void)Instance(); }

    static void CreateOrFetchAsset() {
        if (!_instance) _instance = Fetch();
        if (T* asset = _instance.Get()) asset->OnInit();
    }

    static std::string GetFilename() { return SimpleTypeName<T>() + ".asset"; }
    // Assets are saved by the editor; at run time these change nothing.
    static void SaveInstance() {}
    static void SaveAssets() {}

private:
    static T* Fetch() {
        const std::string name = SimpleTypeName<T>();
        if (T* atRoot = engine::Resources::Load<T>(name)) return atRoot;
        auto loaded = engine::Resources::FindLoaded<T>();
        if (!loaded.empty()) return loaded.front();
        if (T* shellData = engine::Resources::Load<T>("ShellData/" + name)) return shellData;
        SaveInstance();
        return static_cast<T*>(&engine::Resources::Add("ShellData/" + name, std::make_unique<T>()));
    }

    static inline engine::Ref<T> _instance;
    static inline engine::StaticReset reset_{[] { _instance.Reset(); }};
};

}  // namespace Velkor::Tools
