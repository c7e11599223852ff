/*
 * Serves pictures, JSON files and asset packs by URL, with one shared State behind the static
 * methods. GetSprite answers from baked pictures alone and rejects otherwise; DownloadInPool
 * fetches from the network, its queue drained by ContinuePool one job at a time through
 * DownloadSpriteRoutine. GetJSONFile tries memory, then baked data, then the network.
 * GetSplittedURL turns a URL into the id that baked paths are built from. Init belongs before
 * CacheAssetBundle, which writes the whole version map back to the cache.
 */
#include "persistence/media/Media.h"

#include <stdexcept>

#include "engine/assets/AssetPackCache.h"
#include "engine/core/Statics.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/Hash.h"
#include "engine/reflect/Reflect.h"
#include "engine/web/HttpRequest.h"
#include "engine/web/WebTexture.h"
#include "framework/logging/ShellLog.h"
#include "persistence/backend/VelkorError.h"
#include "persistence/cache/DataCache.h"
#include "persistence/staticdata/ShellStaticData.h"

namespace Velkor::Services::Media {

namespace {
namespace json = Velkor::Libs::JSON;
using Velkor::Tools::LogSource;
using Velkor::Tools::ShellLog;

const auto reg = engine::reflect::Register<MediaSettings, engine::Asset>("Velkor.Services.Media.MediaSettings")
                     .Field("MEDIA_ALIAS_HOST", &MediaSettings::MEDIA_ALIAS_HOST)
                     .Field("MEDIA_BUCKET_HOST", &MediaSettings::MEDIA_BUCKET_HOST)
                     .Field("SOCIAL_GRAPH_BASE_URL", &MediaSettings::SOCIAL_GRAPH_BASE_URL);

// The pool's front job is the one running and stays there until it settles, so its size counts
// running and waiting jobs together. The versions map is the in-memory side of the record stored
// under ASSET_VERSIONS_CACHE_KEY.
struct State {
    bool initialized = false;
    std::map<std::string, std::string> versions;
    std::map<std::string, std::shared_ptr<engine::AssetPack>> packs;
    std::map<std::string, json::JSONObjectPtr> jsonFiles;
    std::deque<std::function<engine::Promise<SpritePtr>()>> pool;
};
State& S() {
    static State s;
    return s;
}
const engine::StaticReset reset_([] { Media::Reset(); });

ShellStaticData& Baked() { return *ShellStaticData::Instance(); }
const MediaSettings& Settings() { return *MediaSettings::Instance(); }

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    // An empty search text matches at every position, so without this return the loop would not
    // end, for instance when a host setting is blank.
    if (from.empty()) return text;
    // The search resumes after the inserted text, so a replacement that contains the searched text
    // is not replaced again: "a" to "aa" turns "aba" into "aabaa" and stops.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string Stamp() { return std::to_string(DataCache::GetTimeStamp()); }

template <class T>
engine::Promise<T> Rejected(const std::string& message) {
    return engine::Promise<T>::Rejected(std::runtime_error(message));
}
}  // namespace

// ---- CachedImage --------------------------------------------------------------------

void CachedImage::Init(const json::JSONObjectPtr& source) {
    _suffix = source.IsNullLike() ? std::string() : source["suffix"].Value();
    _image64 = source.IsNullLike() ? std::string() : source["image64"].Value();
    // Drops any sprite made from earlier data; otherwise GetSprite would go on returning the old
    // picture.
    _sprite.reset();
}

json::JSONObjectPtr CachedImage::ToJSON() const {
    auto o = json::JSONObject::Make();
    o["suffix"] = _suffix;
    // GetBase64 may fill _image64 on its first call and so is not const. The cast lets a const
    // image be written out even when it was built from a sprite and has no text yet.
    o["image64"] = const_cast<CachedImage*>(this)->GetBase64();
    return o;
}

// A missing suffix and an empty one count as equal: an image without a suffix matches nullopt and
// "", while one with "v=2" matches only "v=2".
bool CachedImage::SuffixEquals(const std::optional<std::string>& suffix) const {
    const bool mineEmpty = _suffix.empty();
    const bool theirsEmpty = !suffix || suffix->empty();
    if (mineEmpty) return theirsEmpty;
    return !theirsEmpty && *suffix == _suffix;
}

SpritePtr CachedImage::GetSprite() {
    if (_sprite) return _sprite;
    auto bytes = engine::crypto::Base64Decode(_image64);
    auto texture = std::make_unique<engine::Texture2D>(1, 1);
    // Undecodable data returns before _sprite is set, so nothing is remembered and the next call
    // tries the decoding again.
    if (!bytes || !texture->LoadImage(*bytes)) return nullptr;
    _sprite = SpritePtr(engine::Sprite::Create(std::move(texture), PIVOT));
    return _sprite;
}

std::string CachedImage::GetBase64() {
    // Existing text wins over the sprite, so a picture read from JSON is written back as it was,
    // not encoded anew. With neither text nor a textured sprite the result is empty.
    if (!_image64.empty() || !_sprite || !_sprite->GetTexture()) return _image64;
    _image64 = engine::crypto::Base64Encode(_sprite->GetTexture()->EncodeToPNG());
    return _image64;
}

// ---- pictures -----------------------------------------------------------------------

void Media::Init() {
    // Later calls do nothing until Reset, so versions recorded since the first call are not
    // overwritten by a second read of the cache.
    if (S().initialized) return;
    S().initialized = true;
    S().versions.clear();
    json::JSONObjectPtr stored = DataCache::GetJSONObject(ASSET_VERSIONS_CACHE_KEY);
    if (stored.IsNullLike()) return;
    for (const auto& [key, value] : stored) S().versions[key] = value.Value();
}

// Gives the id, which is host and path without extension, and the suffix, which is the query.
// After the scheme, "host/pics/cat.png?v=2" yields "host/pics/cat" and "v=2". Text without "://"
// yields nothing, and callers use that to spot a bad URL.
std::optional<std::pair<std::string, std::string>> Media::GetSplittedURL(const std::optional<std::string>& url) {
    if (!url) return std::nullopt;
    const std::size_t scheme = url->find("://");
    if (scheme == std::string::npos) return std::nullopt;
    const std::string rest = url->substr(scheme + 3);
    const std::size_t query = rest.find('?');
    std::string id = rest.substr(0, query);
    // Without any dot there is no extension to drop; the id stays whole.
    if (const std::size_t dot = id.find_last_of('.'); dot != std::string::npos) id.resize(dot);
    std::string suffix;
    // A second '?' ends the suffix: "a?b?c" gives "b". Without one, find returns npos and the
    // length becomes huge, which substr cuts to the end of the text.
    if (query != std::string::npos) suffix = rest.substr(query + 1, rest.find('?', query + 1) - query - 1);
    return std::make_pair(id, suffix);
}

std::string Media::GetSpritePath(const std::string& spriteId) { return PATH_TO_CACHED_MEDIAS + "/" + spriteId + ".json"; }

std::shared_ptr<CachedImage> Media::LoadLocalSprite(const std::optional<std::string>& spriteId) {
    if (!spriteId) return nullptr;
    json::JSONNodePtr baked = Baked().GetJSON(GetSpritePath(*spriteId));
    if (baked.IsNullLike()) return nullptr;
    return std::make_shared<CachedImage>(baked.AsObject());
}

engine::Promise<SpritePtr> Media::GetSprite(const std::optional<std::string>& url, bool, bool isEditorUsing,
                                            const std::optional<std::string>& etag) {
    if (!url) return Rejected<SpritePtr>("Missing url");
    // The host is part of the id and so of the baked path. Rewriting one host name to the other
    // lets both spellings of a URL lead to the same path.
    const std::string normalised =
        isEditorUsing ? ReplaceAll(*url, Settings().MEDIA_ALIAS_HOST, Settings().MEDIA_BUCKET_HOST)
                      : ReplaceAll(*url, Settings().MEDIA_BUCKET_HOST, Settings().MEDIA_ALIAS_HOST);
    auto split = GetSplittedURL(normalised);
    if (!split) return Rejected<SpritePtr>("Wrong url : " + normalised);
    // A non-empty etag skips the baked copy, so such a call ends in the rejection below. A baked
    // entry whose data is no picture still resolves, with a null sprite.
    if (!etag || etag->empty())
        if (auto local = LoadLocalSprite(split->first)) return engine::Promise<SpritePtr>::Resolved(local->GetSprite());
    return Rejected<SpritePtr>("Not allowed to download distant image: " + normalised);
}

engine::Promise<SpritePtr> Media::DownloadProfilePicture(const std::string& url) { return GetSprite(url); }

engine::Promise<SpritePtr> Media::DownloadProfilePictureFacebook(const std::string& facebookId) {
    return GetSprite(Settings().SOCIAL_GRAPH_BASE_URL + facebookId + "/picture?type=large");
}

// Hands back the sprite it was given, stored or not. A URL that cannot be split has no path to
// store under, and with noAssetsCache the PNG encoding inside ToJSON is skipped as well.
SpritePtr Media::CacheImage(const std::string& url, const SpritePtr& sprite, bool noAssetsCache) {
    if (!sprite) return nullptr;
    auto split = GetSplittedURL(url);
    if (!split) return sprite;
    CachedImage image(split->second, sprite);
    if (!noAssetsCache) Baked().Set(GetSpritePath(split->first), image.ToJSON().ToString());
    return sprite;
}

void Media::RemoveImage(const std::optional<std::string>& url) {
    if (!url) return;
    if (auto split = GetSplittedURL(url)) Baked().Remove(GetSpritePath(split->first));
}

engine::Promise<SpritePtr> Media::DownloadInPool(const std::string& url, const std::optional<std::string>& etag) {
    engine::Promise<SpritePtr> promise;
    // The job keeps its own copy of the promise, which must share its state with the one returned:
    // the routine settles the copy and the caller waits on the other.
    S().pool.push_back([url, etag, promise] {
        DownloadSpriteRoutine(url, promise, etag);
        return promise;
    });
    // Only a job that finds the queue empty starts itself. With A, B and C asked for in turn, A
    // starts at size 1; B and C wait until ContinuePool reaches them.
    if (S().pool.size() == 1) ContinuePool(S().pool.front());
    return promise;
}

void Media::ContinuePool(const Job& job) {
    // The queue moves on after a failure too: one broken address must not hold back the
    // pictures asked for after it.
    auto next = [] {
        // Reset may empty the queue while a download is still running; its completion then finds
        // nothing to pop.
        if (S().pool.empty()) return;
        S().pool.pop_front();
        if (!S().pool.empty()) ContinuePool(S().pool.front());
    };
    // The reference to the front job holds while it runs, since pushing at the back of a deque
    // leaves references to its elements valid. The pop comes only once the job has settled.
    job().Done([next](const SpritePtr&) { next(); }, [next](std::exception_ptr) { next(); });
}

void Media::DownloadSpriteRoutine(const std::string& url, engine::Promise<SpritePtr> promise,
                           const std::optional<std::string>& etag) {
    ShellLog::Log(LogSource::Web, "[DOWNLOAD][-->][" + Stamp() + "][" + url + "]");
    auto request = std::make_shared<engine::HttpRequest>(engine::HttpRequest::Get(url));
    if (etag && !etag->empty()) request->SetHeader("If-None-Match", *etag);
    // The callback holds the request by shared pointer, so it lives until the reply has been
    // handled.
    request->Send().Done([request, url, promise](const engine::HttpResponse& response) {
        if (!response.IsSuccess()) {
            ShellLog::Log(LogSource::Web, "[DOWNLOAD][<--][" + Stamp() + "][" + url + "] ERROR");
            promise.Reject(VelkorError(ERROR_STATUS::UNKNOWN_ERROR, response.error));
            return;
        }
        ShellLog::Log(LogSource::Web, "[DOWNLOAD][<--][" + Stamp() + "][" + url + "] SUCCESS");
        // Has to come before the decoding: a 304 reply carries no body, and would otherwise be
        // rejected as no image.
        if (response.NotModified()) {
            promise.Resolve(nullptr);
            return;
        }
        auto texture = engine::TextureFromResponse(response);
        if (!texture) {
            promise.Reject(std::runtime_error("No image found at " + url +
                                              ", responseCode: " + std::to_string(response.status)));
            return;
        }
        // The texture's name carries the entity tag without its quotes, so "abc" in quotes becomes
        // abc. A tag made only of quotes becomes an empty name, as substr would throw on npos.
        if (auto tag = response.headers.Get("ETag"); tag && !tag->empty()) {
            std::string name = *tag;
            const auto first = name.find_first_not_of('"');
            const auto last = name.find_last_not_of('"');
            name = first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
            texture->SetName(name);
        }
        // The pivot is the corner {0, 0} here, while sprites decoded by CachedImage use its
        // centred PIVOT.
        promise.Resolve(SpritePtr(engine::Sprite::Create(std::move(texture), engine::Vector2{0.f, 0.f})));
    });
}

std::size_t Media::PoolSize() { return S().pool.size(); }

// ---- asset packs --------------------------------------------------------------------

int32_t Media::VersionOf(const std::string& assetId) {
    const auto digest = engine::crypto::Md5(engine::crypto::AsBytes(assetId));
    // Bytes are placed by hand, so the result does not depend on the machine's byte order. Digest
    // bytes 01 02 03 04 give 0x04030201, or 67305985; a fourth byte of 0x80 or more gives a
    // negative version. Widening before the shift keeps that byte out of an int's sign bit.
    const uint32_t bits = static_cast<uint32_t>(digest[0]) | static_cast<uint32_t>(digest[1]) << 8 |
                          static_cast<uint32_t>(digest[2]) << 16 | static_cast<uint32_t>(digest[3]) << 24;
    return static_cast<int32_t>(bits);
}

engine::Promise<std::shared_ptr<engine::AssetPack>> Media::DownloadAssetBundle(const std::string& url,
                                                                               const std::string& assetId) {
    return engine::AssetPackCache::LoadFromCacheOrDownload(url, VersionOf(assetId));
}

void Media::CacheAssetBundle(const std::string& assetKey, const std::string& assetId,
                             std::shared_ptr<engine::AssetPack> pack) {
    S().packs[assetKey] = std::move(pack);
    S().versions[assetKey] = assetId;
    auto map = json::JSONObject::Make();
    // The whole map is written each time, not just the new key, so versions of other packs stay in
    // the record only if they are in memory.
    for (const auto& [key, version] : S().versions) map->Add(key, json::JSONNodePtr(version));
    DataCache::CacheJSONObject(ASSET_VERSIONS_CACHE_KEY, map, -1, TIME_UNIT::Milliseconds, false);
}

// Splits the id at its last slash: "host/packs/town" becomes "host/packs" and "town". A URL
// without a scheme is used whole, extension and query included, and one without a slash gets an
// empty folder.
std::pair<std::string, std::string> Media::GetAssetBundleInfos(const std::string& url) {
    auto split = GetSplittedURL(url);
    const std::string id = split ? split->first : url;
    const std::size_t slash = id.find_last_of('/');
    if (slash == std::string::npos) return {"", id};
    return {id.substr(0, slash), id.substr(slash + 1)};
}

void Media::RemoveAssetBundleVersionName(const std::string& assetKey) {
    // Dropping the pack destroys its assets: every reference into it then reads as null.
    S().packs.erase(assetKey);
    engine::AssetPackCache::ClearAllCachedVersions(assetKey);
}

const std::map<std::string, std::string>& Media::ASSET_BUNDLE_VERSIONS() { return S().versions; }

// ---- JSON files ---------------------------------------------------------------------

engine::Promise<json::JSONObjectPtr> Media::GetJSONFile(const std::string& url) {
    if (auto it = S().jsonFiles.find(url); it != S().jsonFiles.end())
        return engine::Promise<json::JSONObjectPtr>::Resolved(it->second);
    const auto [folder, name] = GetAssetBundleInfos(url);
    const std::string path = PATH_TO_CACHED_MEDIAS + "/" + folder + "/" + name + ".json";
    if (json::JSONNodePtr baked = Baked().GetJSON(path); baked.IsObject()) {
        S().jsonFiles[url] = baked.AsObject();
        return engine::Promise<json::JSONObjectPtr>::Resolved(baked.AsObject());
    }
    return DownloadJSONFileFromInternet(url).Then([path](const json::JSONObjectPtr& object) {
        // The downloaded object goes to the baked data, not to jsonFiles; the next call finds it
        // there under the same path and then keeps it in memory.
        Baked().Set(path, object.ToString());
        return object;
    });
}

engine::Promise<json::JSONObjectPtr> Media::DownloadJSONFileFromInternet(const std::string& url) {
    auto request = std::make_shared<engine::HttpRequest>(engine::HttpRequest::Get(url));
    return request->Send().Then([request](const engine::HttpResponse& response) -> json::JSONObjectPtr {
        if (!response.IsSuccess()) throw std::runtime_error(response.error);
        json::JSONNodePtr parsed;
        try {
            parsed = json::JSON::Parse(response.Text());
        } catch (const std::exception&) {
            // Unreadable text is made to fail the same check as valid JSON of another kind, such
            // as an array, so both reject with one message.
            parsed = nullptr;
        }
        if (!parsed.IsObject()) throw std::runtime_error("Fail decode text to JSONObject format.");
        return parsed.AsObject();
    });
}

// Also clears the initialized flag, so Init reads the stored versions again.
void Media::Reset() { S() = State{}; }

}  // namespace Velkor::Services::Media
