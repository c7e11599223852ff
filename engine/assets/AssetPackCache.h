#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/assets/AssetPack.h"
#include "engine/async/Promise.h"

namespace engine {

// Downloaded asset packs, kept per pack name and version under the persistent data
// folder ("AssetPacks/<name>/<version>.pack"), so a version already fetched loads from
// disk and a new version downloads once. A pack file is a JSON object
// {"assets": {"<asset name>": <the JSON of a data file>}}.
class AssetPackCache {
public:
    // The cache answers at once; kept for callers that wait for it.
    static bool Ready() { return true; }
    // The stored copy of that version, else a download that is stored on success. Rejects
    // with the transfer's error text, or the pack's format error.
    static Promise<std::shared_ptr<AssetPack>> LoadFromCacheOrDownload(const std::string& url, int32_t version);
    // Removes every stored version of the pack; false when none was stored.
    static bool ClearAllCachedVersions(const std::string& packName);
    // The pack name of a URL: its last path segment without query and extension, reduced
    // to letters, digits, '-', '_' and '.', so it can never leave the cache folder.
    static std::string PackName(const std::string& url);
    static std::filesystem::path Folder();
    // Throws AssetError on text that is not a pack.
    static std::unique_ptr<AssetPack> Parse(const std::string& text, const std::string& name);
};

}  // namespace engine
