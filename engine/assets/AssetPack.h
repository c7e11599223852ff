#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/core/Ref.h"

namespace engine {

// One load from a pack started with LoadAssetAsync. It completes at the next frame, as a
// load from storage would, so callers poll or wait for it the same way on every platform.
class AssetPackRequest {
public:
    bool IsDone() const { return done_; }
    // Null until done, and null when the pack (and with it the asset) is gone by then.
    Asset* GetAsset() const { return asset_.Get(); }

private:
    friend class AssetPack;
    bool done_ = false;
    Ref<Asset> asset_;
};

// A downloaded pack of named assets. It owns them: unloading the pack destroys them, and
// every Ref or request that still points at one then reads as null.
class AssetPack {
public:
    explicit AssetPack(std::string name) : name_(std::move(name)) {}
    const std::string& Name() const { return name_; }

    // Replaces an asset of the same name.
    void Add(const std::string& assetName, std::unique_ptr<Asset> asset);
    bool Contains(const std::string& assetName) const { return assets_.count(assetName) != 0; }
    std::vector<std::string> GetAllAssetNames() const;

    // Null for a name the pack does not hold.
    Asset* LoadAsset(const std::string& assetName) const;
    // Also null when the asset is of another type.
    template <class T>
    T* LoadAsset(const std::string& assetName) const {
        return dynamic_cast<T*>(LoadAsset(assetName));
    }
    std::shared_ptr<AssetPackRequest> LoadAssetAsync(const std::string& assetName) const;

private:
    std::string name_;
    std::map<std::string, std::unique_ptr<Asset>> assets_;
};

}  // namespace engine
