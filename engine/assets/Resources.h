#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/reflect/Reflect.h"

namespace engine {

// A data file is malformed. The message names the file, the JSON pointer of the bad value
// and what was expected: "assets/Scenes/Game.json: /objects/3/layer: expected a number".
class AssetError : public std::runtime_error {
public:
    AssetError(const std::string& file, const std::string& pointer, const std::string& expected);
    explicit AssetError(const std::string& message) : std::runtime_error(message) {}
};

// Loads assets by path (no extension) and caches them for the run.
//  - Load<T>(path) looks under <assets>/Resources/ (the engine's resources folder);
//  - LoadAsset(path, type) looks under <assets>/ first, then <assets>/Resources/, which is
//    how {"asset": "path"} values in data files resolve.
// A missing asset is null and the caller decides; a malformed one throws AssetError. A path
// that leads outside the assets folder (absolute, climbing out by "..", or through a link) is
// refused: LoadAsset throws reflect::DataError for the data file's reader to place, Load<T>
// logs it and gives null.
class Resources {
public:
    template <class T>
    static T* Load(const std::string& path) {
        return dynamic_cast<T*>(LoadResource(path, reflect::Of<T>()));
    }
    // Every asset of a type among those loaded so far plus those under `folder`.
    template <class T>
    static std::vector<T*> LoadAll(const std::string& folder) {
        std::vector<T*> out;
        for (Asset* a : LoadAllResources(folder, reflect::Of<T>()))
            if (auto* t = dynamic_cast<T*>(a)) out.push_back(t);
        return out;
    }
    template <class T>
    static std::vector<T*> FindLoaded() {
        std::vector<T*> out;
        for (Asset* a : Loaded())
            if (auto* t = dynamic_cast<T*>(a)) out.push_back(t);
        return out;
    }

    static Asset* LoadResource(const std::string& path, const reflect::TypeInfo* expected);
    static Asset* LoadAsset(const std::string& path, const reflect::TypeInfo* expected);
    static std::vector<Asset*> LoadAllResources(const std::string& folder, const reflect::TypeInfo* expected);
    static std::vector<Asset*> Loaded();
    // An asset from the text of a data file, not cached: downloaded packs carry their
    // assets so. `name` stands for the file in error messages.
    static std::unique_ptr<Asset> ParseJson(const std::string& text, const std::string& name,
                                            const reflect::TypeInfo* expected = nullptr);
    // Registers an asset made at run time under a path (tests, generated content).
    static Asset& Add(const std::string& path, std::unique_ptr<Asset> asset);
    static void Unload(const std::string& path);

    // A loader turns one file into an asset. Keyed by extension (".png", ".wav", ...);
    // ".json" files name their reflected type in "type" and are handled by the engine.
    using Loader =
        std::function<std::unique_ptr<Asset>(const std::filesystem::path& file, const reflect::TypeInfo* expected)>;
    // `readsWhole`: the loader reads the file's bytes through ReadBytesOf, so a scene load
    // may read them ahead on the Workers.
    static void RegisterLoader(const std::string& extension, Loader loader, bool readsWhole = false);
    // The bytes of `file` (empty when it cannot be read), as read ahead for the scene load now
    // running when they were, else read now. For loaders registered as reading files whole.
    static std::vector<std::uint8_t> ReadBytesOf(const std::filesystem::path& file);

    static void SetRoot(std::filesystem::path root);
    static const std::filesystem::path& Root();
    // The file an asset path resolves to (empty when none exists).
    static std::filesystem::path Locate(const std::string& path, bool resourcesOnly);

    // Starts reading, on the Workers, the data files `tree` names (the templates of the
    // objects it lists, the targets of its {"asset": ...} references) and, as they are read,
    // the files those name, for the loads soon to come in the scene load now running. What a
    // load takes is what it would have made of the file's text; a file that does not read
    // or parse, or lies outside the assets folder, is left to its load to report. Does
    // nothing outside a scene load.
    static void PrefetchNamedIn(const nlohmann::json& tree);

    static void Reset();  // drops the cache and goes back to the build's assets folder
};

}  // namespace engine
