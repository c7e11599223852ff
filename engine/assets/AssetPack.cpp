/*
 * Keeps assets in a map sorted by name and lends out plain pointers while the pack retains
 * ownership. An asynchronous load looks its asset up immediately, but the result is published by a
 * task posted to MainThread.
 */
#include "engine/assets/AssetPack.h"

#include "engine/async/MainThread.h"

namespace engine {

void AssetPack::Add(const std::string& assetName, std::unique_ptr<Asset> asset) {
    assets_[assetName] = std::move(asset);
}

std::vector<std::string> AssetPack::GetAllAssetNames() const {
    std::vector<std::string> names;
    for (const auto& [name, asset] : assets_) names.push_back(name);
    return names;
}

Asset* AssetPack::LoadAsset(const std::string& assetName) const {
    auto it = assets_.find(assetName);
    return it == assets_.end() ? nullptr : it->second.get();
}

std::shared_ptr<AssetPackRequest> AssetPack::LoadAssetAsync(const std::string& assetName) const {
    auto request = std::make_shared<AssetPackRequest>();
    Ref<Asset> asset = LoadAsset(assetName);
    // The request is held weakly: one its caller dropped is simply never completed.
    std::weak_ptr<AssetPackRequest> pending = request;
    // The task captures a Ref, so a pack unloaded before it runs yields null. An unknown name also
    // completes, with a null asset.
    MainThread::Post([pending, asset] {
        if (auto r = pending.lock()) {
            r->asset_ = asset;
            r->done_ = true;
        }
    });
    return request;
}

}  // namespace engine
