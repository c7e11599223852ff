#include "engine/assets/Resources.h"

#include <sys/stat.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "engine/assets/AssetPaths.h"
#include "engine/assets/JsonReader.h"
#include "engine/assets/LoadBatch.h"
#include "engine/assets/Template.h"
#include "engine/async/Workers.h"
#include "engine/core/Debug.h"
#include "engine/core/Files.h"
#include "engine/core/Statics.h"

namespace engine {
namespace fs = std::filesystem;

AssetError::AssetError(const std::string& file, const std::string& pointer, const std::string& expected)
    : std::runtime_error(file + ": " + (pointer.empty() ? "/" : pointer) + ": expected " + expected) {}

namespace {

// A template's tree being built on the Workers before its load asks for it.
struct Prefetched {
    Job job;
    std::shared_ptr<std::optional<nlohmann::json>> tree;  // empty when the text is no sound template
};

struct State {
    fs::path root = GOLF_ASSETS_DIR;
    std::map<std::string, std::unique_ptr<Asset>> cache;  // by resolved file, or "mem:" + path
    std::map<std::string, Resources::Loader> loaders;
    std::map<std::string, Prefetched> prefetched;  // by resolved file
};

State& S() {
    static State s;
    return s;
}

StaticReset resourcesReset([] { Resources::Reset(); });

const char* kBuiltinExtensions[] = {".json", ".txt", ".xml", ".csv", ".bytes"};

// Plain path steps only: no ".", "..", or empty ones.
bool IsPlain(const fs::path& path) {
    for (const fs::path& step : path)
        if (step.empty() || step == "." || step == "..") return false;
    return !path.empty();
}

// How a file is named in messages: from the folder that holds the assets root. A file below
// the root by plain steps is named from the path alone; asking the file system (which
// resolves every step of both paths, a call per step) is left to the rest.
// The same for a path spelt as a string.
bool IsPlainSteps(std::string_view path) {
    for (std::size_t start = 0;;) {
        std::size_t end = path.find('/', start);
        std::string_view step = path.substr(start, end == std::string_view::npos ? end : end - start);
        if (step.empty() || step == "." || step == "..") return false;
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

std::string Relative(const fs::path& file) {
    // Every asset load names its file: the usual case (the file below a root whose last step
    // is a name) is read off the strings.
    const std::string& top = S().root.native();
    const std::string& path = file.native();
    const std::string_view rootName = std::string_view(top).substr(top.rfind('/') + 1);
    if (path.size() > top.size() + 1 && path.compare(0, top.size(), top) == 0 && path[top.size()] == '/' &&
        IsPlainSteps(rootName)) {
        std::string_view below = std::string_view(path).substr(top.size() + 1);
        if (IsPlainSteps(below)) return std::string(rootName) + "/" + std::string(below);
    }
    const fs::path& root = S().root;
    fs::path inside = file.lexically_relative(root);
    if (IsPlain(root.filename()) && IsPlain(inside)) return (root.filename() / inside).string();
    std::error_code ec;
    auto rel = fs::relative(file, S().root.parent_path(), ec);
    // A relative root has no parent to be relative to: the path itself names the file.
    return ec || rel.empty() ? file.string() : rel.string();
}

// Level templates open with their "objects" member. Text that does must be a template if it
// is valid JSON at all, so its check may run beside the load: a failed check throws the same
// parse error, at the join, that the load would have thrown at once.
bool OpensWithObjects(const std::string& text) {
    constexpr std::string_view kWhitespace = " \t\r\n", kKey = "\"objects\"";
    std::size_t at = text.find_first_not_of(kWhitespace);
    if (at == std::string::npos || text[at] != '{') return false;
    at = text.find_first_not_of(kWhitespace, at + 1);
    if (at == std::string::npos || text.compare(at, kKey.size(), kKey) != 0) return false;
    at = text.find_first_not_of(kWhitespace, at + kKey.size());
    return at != std::string::npos && text[at] == ':';
}

std::unique_ptr<Asset> DeferTemplate(std::string text, const std::string& name) {
    auto shared = std::make_shared<const std::string>(std::move(text));
    auto valid = std::make_shared<bool>(false);
    Job check = Workers::Run([shared, valid] { *valid = JsonReader::IsTemplateText(*shared); });
    LoadBatch::Defer([check, shared, valid, name] {
        check.Wait();
        // The reader's own parser has the message (and the last word on what is valid).
        if (!*valid) JsonReader::Parse(*shared, name);
    });
    auto t = std::make_unique<Template>();
    t->data.Defer(shared, name);
    t->file = name;
    return t;
}

// `mayDefer`: the asset goes into the cache, where a failed join can take it back out.
std::unique_ptr<Asset> LoadJsonText(std::string text, const std::string& name, const reflect::TypeInfo* expected,
                                    bool mayDefer) {
    if (expected && expected->IsSubclassOf(*reflect::Of<TextAsset>())) {
        auto t = std::make_unique<TextAsset>();
        t->text = std::move(text);
        return t;
    }
    if (mayDefer && LoadBatch::Open() && OpensWithObjects(text)) return DeferTemplate(std::move(text), name);
    // A scene names every level's template and plays one at a time: a template's text is
    // checked now, so a damaged file still fails the load that names it, and built into a
    // tree when first copied.
    if (JsonReader::IsTemplateText(text)) {
        auto t = std::make_unique<Template>();
        t->data.Defer(std::move(text), name);
        t->file = name;
        return t;
    }
    nlohmann::json doc = JsonReader::Parse(text, name);
    if (!doc.is_object()) throw AssetError(name, "", "an object");
    if (doc.contains("objects")) {
        auto t = std::make_unique<Template>();
        t->data = std::move(doc);
        t->file = name;
        return t;
    }
    auto typeIt = doc.find("type");
    if (typeIt == doc.end() || !typeIt->is_string()) throw AssetError(name, "/type", "the name of an asset type");
    const reflect::TypeInfo* type = reflect::Find(typeIt->get<std::string>());
    if (!type || !type->isAsset || !type->IsConcrete())
        throw AssetError(name, "/type", "a registered asset type (got \"" + typeIt->get<std::string>() + "\")");
    auto obj = type->Create();
    auto* asset = dynamic_cast<Asset*>(obj.get());
    reflect::LoadContext ctx;
    ctx.resolveAsset = [](const std::string& path, const reflect::TypeInfo* t) -> Object* {
        return Resources::LoadAsset(path, t);
    };
    if (auto fields = doc.find("fields"); fields != doc.end()) {
        if (!fields->is_object()) throw AssetError(name, "/fields", "an object");
        for (auto it = fields->begin(); it != fields->end(); ++it) {
            const reflect::FieldInfo* f = type->FindField(it.key());
            if (!f) throw AssetError(name, "/fields/" + it.key(), "a field of " + type->fullName);
            try {
                f->read(*asset, it.value(), ctx);
            } catch (reflect::DataError& e) {
                throw AssetError(name, "/fields" + e.pointer, e.expected);
            }
        }
    }
    obj.release();
    return std::unique_ptr<Asset>(asset);
}

// The tree built ahead for `file`, when one was asked for and came out sound: the same tree
// the load would build, from the same text.
std::optional<nlohmann::json> TakePrefetched(const fs::path& file) {
    auto& prefetched = S().prefetched;
    auto it = prefetched.find(file.native());
    if (it == prefetched.end()) return std::nullopt;
    Prefetched p = std::move(it->second);
    prefetched.erase(it);
    p.job.Wait();
    return std::move(*p.tree);
}

std::unique_ptr<Asset> LoadJsonAsset(const fs::path& file, const reflect::TypeInfo* expected) {
    const bool asText = expected && expected->IsSubclassOf(*reflect::Of<TextAsset>());
    if (!asText) {
        if (auto tree = TakePrefetched(file)) {
            auto t = std::make_unique<Template>();
            t->data = std::move(*tree);
            t->file = Relative(file);
            return t;
        }
    }
    return LoadJsonText(ReadFile(file).value_or(""), Relative(file), expected, true);
}

std::unique_ptr<Asset> LoadFile(const fs::path& file, const reflect::TypeInfo* expected) {
    std::string ext = file.extension().string();
    if (ext == ".json") return LoadJsonAsset(file, expected);
    auto& loaders = S().loaders;
    if (auto it = loaders.find(ext); it != loaders.end()) return it->second(file, expected);
    auto t = std::make_unique<TextAsset>();
    t->text = ReadFile(file).value_or("");
    return t;
}

bool Compatible(const Asset& a, const reflect::TypeInfo* expected) {
    if (!expected) return true;
    const reflect::TypeInfo* t = reflect::Of(a);
    return t && t->IsSubclassOf(*expected);
}

// Calls `found` with each extension in the order files are looked for, until it answers true.
template <class Found>
bool ForEachExtension(Found found) {
    for (const char* ext : kBuiltinExtensions)
        if (found(ext)) return true;
    for (auto& [ext, loader] : S().loaders)
        if (found(ext)) return true;
    return false;
}

// A path that leads out of the assets folder is a fault of the data that holds it, reported
// like a malformed value: the reader adds the file and the place in it to the message.
struct PathRefused : reflect::DataError {
    explicit PathRefused(const std::string& path)
        : DataError("", "a path inside the assets folder (\"" + path + "\" leads outside it)") {}
};

Asset* LoadCached(const std::string& path, const reflect::TypeInfo* expected, bool resourcesOnly) {
    auto& s = S();
    if (auto it = s.cache.find("mem:" + path); it != s.cache.end() && Compatible(*it->second, expected))
        return it->second.get();
    if (!AssetPaths::IsBelow(path)) throw PathRefused(path);
    fs::path file = Resources::Locate(path, resourcesOnly);
    if (file.empty()) return nullptr;
    std::string key = file.string();
    if (expected && expected->IsSubclassOf(*reflect::Of<TextAsset>())) key += "#text";
    if (auto it = s.cache.find(key); it != s.cache.end())
        return Compatible(*it->second, expected) ? it->second.get() : nullptr;
    // Links are followed once per file, when it is first read, not at every lookup.
    if (!AssetPaths::Inside(s.root, file)) throw PathRefused(path);
    auto asset = LoadFile(file, expected);
    if (!asset) return nullptr;
    asset->SetPath(path);
    if (asset->Name().empty()) asset->SetName(fs::path(path).filename().string());
    Asset* raw = asset.get();
    s.cache[key] = std::move(asset);
    if (LoadBatch::Open()) LoadBatch::NoteCached([key] { S().cache.erase(key); });
    return Compatible(*raw, expected) ? raw : nullptr;
}

}  // namespace

namespace {

bool IsRegularFile(const std::string& file) {
    struct stat entry {};
    return AssetPaths::MayExist(file) && ::stat(file.c_str(), &entry) == 0 && S_ISREG(entry.st_mode);
}

}  // namespace

fs::path Resources::Locate(const std::string& path, bool resourcesOnly) {
    if (!AssetPaths::IsBelow(path)) return {};
    // Every asset reference asks here, most more than once (each extension is tried): the
    // candidates are plain strings, the path object is made for the one found.
    const bool hasExtension = fs::path(path).has_extension();
    for (int pass = resourcesOnly ? 1 : 0; pass < 2; ++pass) {
        std::string candidate = S().root.native();
        if (!candidate.empty() && candidate.back() != '/') candidate += '/';
        if (pass == 1) candidate += "Resources/";
        candidate += path;
        if (hasExtension && IsRegularFile(candidate)) return candidate;
        // One path, its extension replaced in place for each try.
        const std::size_t stem = candidate.size();
        bool found = ForEachExtension([&](const std::string& ext) {
            candidate.replace(stem, std::string::npos, ext);
            return IsRegularFile(candidate);
        });
        if (found) return candidate;
    }
    return {};
}

// The engine's own code asks by path too; to it a refused path is a missing asset.
Asset* Resources::LoadResource(const std::string& path, const reflect::TypeInfo* expected) {
    try {
        return LoadCached(path, expected, true);
    } catch (const PathRefused& refused) {
        Debug::LogError("Resources: \"" + path + "\" is not loaded: " + refused.what());
        return nullptr;
    }
}

Asset* Resources::LoadAsset(const std::string& path, const reflect::TypeInfo* expected) {
    return LoadCached(path, expected, false);
}

std::vector<Asset*> Resources::LoadAllResources(const std::string& folder, const reflect::TypeInfo* expected) {
    std::vector<Asset*> out;
    fs::path dir = S().root / "Resources" / folder;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return out;
    std::vector<fs::path> files;
    for (auto& e : fs::recursive_directory_iterator(dir, ec))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (auto& f : files) {
        fs::path rel = fs::relative(f, S().root / "Resources", ec);
        std::string path = (rel.parent_path() / rel.stem()).generic_string();
        if (Asset* a = LoadResource(path, expected)) out.push_back(a);
    }
    return out;
}

std::vector<Asset*> Resources::Loaded() {
    std::vector<Asset*> out;
    for (auto& [k, a] : S().cache)
        if (!a->IsDestroyed()) out.push_back(a.get());
    return out;
}

std::unique_ptr<Asset> Resources::ParseJson(const std::string& text, const std::string& name,
                                            const reflect::TypeInfo* expected) {
    return LoadJsonText(text, name, expected, false);
}

Asset& Resources::Add(const std::string& path, std::unique_ptr<Asset> asset) {
    asset->SetPath(path);
    if (asset->Name().empty()) asset->SetName(fs::path(path).filename().string());
    Asset& ref = *asset;
    S().cache["mem:" + path] = std::move(asset);
    return ref;
}

void Resources::Unload(const std::string& path) {
    auto& cache = S().cache;
    for (auto it = cache.begin(); it != cache.end();) {
        if (it->second->Path() == path) it = cache.erase(it);
        else ++it;
    }
}

void Resources::Prefetch(const std::string& path) {
    if (!LoadBatch::Open() || !AssetPaths::IsBelow(path)) return;
    fs::path file = Locate(path, false);
    if (file.empty() || file.extension() != ".json") return;
    auto& s = S();
    const std::string& key = file.native();
    if (s.cache.count(key) || s.prefetched.count(key) || !AssetPaths::Inside(s.root, file)) return;
    auto tree = std::make_shared<std::optional<nlohmann::json>>();
    Job job = Workers::Run([file, name = Relative(file), tree] {
        auto text = ReadFile(file);
        if (!text || !JsonReader::IsTemplateText(*text)) return;
        try {
            *tree = JsonReader::Parse(*text, name);
        } catch (const std::exception&) {  // the load reads it again and reports it
        }
    });
    s.prefetched[key] = {job, tree};
    // Nothing outlives the scene load: a tree not asked for by then is dropped.
    LoadBatch::Defer([key, job] {
        job.Wait();
        S().prefetched.erase(key);
    });
}

void Resources::RegisterLoader(const std::string& extension, Loader loader) {
    S().loaders[extension] = std::move(loader);
}

void Resources::SetRoot(fs::path root) {
    S().root = std::move(root);
    S().cache.clear();
}

const fs::path& Resources::Root() { return S().root; }

void Resources::Reset() {
    S().cache.clear();
    S().root = GOLF_ASSETS_DIR;
}

}  // namespace engine
