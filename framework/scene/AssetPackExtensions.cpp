/*
 * Starts an asynchronous load only when the pack holds the name, so a null request and a false
 * result go together.
 */
#include "framework/scene/AssetPackExtensions.h"

namespace Velkor::Tools {

bool AssetPackExtensions::TryGetObjectAsync(const engine::AssetPack& pack, const std::string& name,
                                            std::shared_ptr<engine::AssetPackRequest>& request) {
    request = pack.Contains(name) ? pack.LoadAssetAsync(name) : nullptr;
    return request != nullptr;
}

}  // namespace Velkor::Tools
