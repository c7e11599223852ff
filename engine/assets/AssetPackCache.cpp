/*
 * Loads asset packs from a disk cache, or over HTTP when no usable copy is stored. The URL is
 * reduced to a pack name, which together with the version picks the cache file. Downloaded text is
 * parsed before it is written, so text that fails to parse is not stored. The version is not
 * compared with anything inside the pack.
 */
#include "engine/assets/AssetPackCache.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <fstream>
#include <stdexcept>

#include "engine/assets/Resources.h"
#include "engine/core/Application.h"
#include "engine/core/Files.h"
#include "engine/web/HttpRequest.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
fs::path VersionFile(const std::string& packName, int32_t version) {
    // All versions of a pack share one folder, each in its own file.
    return AssetPackCache::Folder() / packName / (std::to_string(version) + ".pack");
}

// Written beside and renamed into place, so a crash leaves the old state or the new one.
void WriteAtomically(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    const fs::path partial = file.string() + ".partial";
    {
        // The inner scope closes the stream before the rename, which some platforms refuse for an
        // open file.
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Buffered write errors may surface only at the flush. Throwing here skips the rename and
        // leaves the earlier file in place.
        if (!out.flush()) throw std::runtime_error("cannot write " + partial.string());
    }
    fs::rename(partial, file);
}
}  // namespace

fs::path AssetPackCache::Folder() { return fs::path(Application::PersistentDataPath()) / "AssetPacks"; }

std::string AssetPackCache::PackName(const std::string& url) {
    // The query goes first, since it may contain slashes or dots of its own: "packs/Winter
    // 1.pack?x=2" ends up as "Winter_1".
    std::string path = url.substr(0, url.find_first_of("?#"));
    std::string name = path.substr(path.find_last_of('/') + 1);
    // A leading dot is not taken for an extension, so ".pack" does not shrink to nothing.
    if (auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.resize(dot);
    for (char& c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.')) c = '_';
    // As a folder name, "." or ".." would mean the cache folder itself or its parent.
    if (name.empty() || name == "." || name == "..") name = "pack";
    return name;
}

std::unique_ptr<AssetPack> AssetPackCache::Parse(const std::string& text, const std::string& name) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw AssetError(name + ": not valid JSON (" + e.what() + ")");
    }
    if (!doc.is_object() || !doc.contains("assets") || !doc["assets"].is_object())
        throw AssetError(name, "/assets", "an object of named assets");
    auto pack = std::make_unique<AssetPack>(name);
    // ParseJson takes text, so each value is serialised again. An exception from one asset
    // abandons the whole pack.
    for (auto it = doc["assets"].begin(); it != doc["assets"].end(); ++it)
        pack->Add(it.key(), Resources::ParseJson(it.value().dump(), name + "/" + it.key()));
    return pack;
}

Promise<std::shared_ptr<AssetPack>> AssetPackCache::LoadFromCacheOrDownload(const std::string& url, int32_t version) {
    using Result = Promise<std::shared_ptr<AssetPack>>;
    const std::string name = PackName(url);
    const fs::path file = VersionFile(name, version);
    if (auto stored = ReadFile(file)) {
        try {
            return Result::Resolved(std::shared_ptr<AssetPack>(Parse(*stored, name)));
        } catch (const std::exception&) {
            // A damaged copy is fetched again rather than trusted.
            std::error_code ignored;
            // The error_code overload keeps a failed removal from throwing, so the download still
            // goes ahead and its rename can replace the file.
            fs::remove(file, ignored);
        }
    }
    auto request = std::make_shared<HttpRequest>(HttpRequest::Get(url));
    // Capturing `request` keeps the HttpRequest alive for as long as the callback exists.
    return request->Send().Then([request, name, file](const HttpResponse& response) -> std::shared_ptr<AssetPack> {
        if (!response.IsSuccess()) throw std::runtime_error(response.error);
        const std::string text = response.Text();
        std::shared_ptr<AssetPack> pack(Parse(text, name));
        WriteAtomically(file, text);
        return pack;
    });
}

bool AssetPackCache::ClearAllCachedVersions(const std::string& packName) {
    const fs::path folder = Folder() / PackName(packName);
    std::error_code ec;
    return fs::remove_all(folder, ec) > 0;
}

}  // namespace engine
