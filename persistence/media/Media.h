#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/assets/AssetPack.h"
#include "engine/async/Promise.h"
#include "engine/core/Math.h"
#include "engine/render/Texture.h"
#include "framework/json/JSON.h"
#include "framework/json/JSONBasedClass.h"
#include "framework/singletons/AssetSingleton.h"

namespace Velkor::Services::Media {

using SpritePtr = std::shared_ptr<engine::Sprite>;

// The hosts the media URLs name ("ShellData/MediaSettings"): the storage's short alias,
// the same storage as the cloud bucket's host and path, and the social profile endpoint.
class MediaSettings : public Velkor::Tools::AssetSingleton<MediaSettings> {
public:
    std::string MEDIA_ALIAS_HOST;
    std::string MEDIA_BUCKET_HOST;
    std::string SOCIAL_GRAPH_BASE_URL;
    void OnInit() override {}
};

// A baked picture: the query of its URL, and the picture as base64 PNG, decoded lazily.
class CachedImage : public Velkor::Libs::JSON::JSONBasedClass {
public:
    static inline const engine::Vector2 PIVOT{0.5f, 0.5f};

    CachedImage() = default;
    explicit CachedImage(const Velkor::Libs::JSON::JSONObjectPtr& json) { Init(json); }
    CachedImage(std::string suffix, SpritePtr sprite) : _suffix(std::move(suffix)), _sprite(std::move(sprite)) {}

    using JSONBasedClass::Init;
    void Init(const Velkor::Libs::JSON::JSONObjectPtr& json) override;
    Velkor::Libs::JSON::JSONObjectPtr ToJSON() const override;

    bool SuffixEquals(const std::optional<std::string>& suffix) const;
    // Null when the base64 text is no picture.
    SpritePtr GetSprite();
    std::string GetBase64();
    const std::string& Suffix() const { return _suffix; }

private:
    std::string _suffix;
    std::string _image64;
    SpritePtr _sprite;
};

// Pictures, JSON files and asset packs by URL, baked copies first. Pictures download one
// at a time with entity tags; a failed download no longer holds back the ones behind it.
class Media {
public:
    static inline const std::string ASSET_VERSIONS_CACHE_KEY = "ASSET_VERSIONS_CACHE_KEY";
    static inline const std::string PATH_TO_CACHED_MEDIAS = "medias";

    static void Init();

    static engine::Promise<SpritePtr> GetSprite(const std::optional<std::string>& url,
                                                bool noStreamingAssetsCache = false, bool isEditorUsing = false,
                                                const std::optional<std::string>& etag = std::nullopt);
    static engine::Promise<SpritePtr> DownloadProfilePicture(const std::string& url);
    static engine::Promise<SpritePtr> DownloadProfilePictureFacebook(const std::string& facebookId);

    static std::optional<std::pair<std::string, std::string>> GetSplittedURL(const std::optional<std::string>& url);
    static std::string GetSpritePath(const std::string& spriteId);
    static std::shared_ptr<CachedImage> LoadLocalSprite(const std::optional<std::string>& spriteId);
    static SpritePtr CacheImage(const std::string& url, const SpritePtr& sprite, bool noAssetsCache);
    static void RemoveImage(const std::optional<std::string>& url);

    // Queued: at most one picture download runs at a time, in the order of the calls.
    static engine::Promise<SpritePtr> DownloadInPool(const std::string& url,
                                                     const std::optional<std::string>& etag = std::nullopt);
    // Resolves with no sprite on 304 (the caller's copy is current).
    static void DownloadSpriteRoutine(const std::string& url, engine::Promise<SpritePtr> promise,
                               const std::optional<std::string>& etag);

    static engine::Promise<std::shared_ptr<engine::AssetPack>> DownloadAssetBundle(const std::string& url,
                                                                                   const std::string& assetId);
    static void CacheAssetBundle(const std::string& assetKey, const std::string& assetId,
                                 std::shared_ptr<engine::AssetPack> pack);
    static std::pair<std::string, std::string> GetAssetBundleInfos(const std::string& url);
    static void RemoveAssetBundleVersionName(const std::string& assetKey);
    // The download cache's version of an asset id: the first four bytes of its MD5,
    // little-endian.
    static int32_t VersionOf(const std::string& assetId);

    static engine::Promise<Velkor::Libs::JSON::JSONObjectPtr> GetJSONFile(const std::string& url);
    static engine::Promise<Velkor::Libs::JSON::JSONObjectPtr> DownloadJSONFileFromInternet(const std::string& url);

    static const std::map<std::string, std::string>& ASSET_BUNDLE_VERSIONS();
    static std::size_t PoolSize();
    static void Reset();

private:
    using Job = std::function<engine::Promise<SpritePtr>()>;
    static void ContinuePool(const Job& job);
};

}  // namespace Velkor::Services::Media
