#pragma once
#include <memory>
#include <string>

#include "engine/assets/AssetPack.h"

namespace Velkor::Tools {

// Loads from a downloaded asset pack in the try-get form: the result says whether the pack
// holds the name, the out argument what was loaded.
class AssetPackExtensions {
public:
    // True whenever the pack holds the name, even when the asset is not a T (asset null then).
    template <class T>
    static bool TryGetObject(const engine::AssetPack& pack, const std::string& name, T*& asset) {
        asset = nullptr;
        if (!pack.Contains(name)) return false;
        asset = pack.LoadAsset<T>(name);
        return true;
    }
    // Starts an untyped load of a name the pack holds; request null and false otherwise.
    static bool TryGetObjectAsync(const engine::AssetPack& pack, const std::string& name,
                                  std::shared_ptr<engine::AssetPackRequest>& request);
};

}  // namespace Velkor::Tools
