#include "engine/assets/Resources.h"

#include <sys/stat.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <shared_mutex>
#include <string_view>
#include <vector>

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

// The files of a scene load, read (data files parsed) on the Workers before their loads ask
// for them: the templates of the scene's instances and every file an {"asset": ...}
// reference in the scene, in those templates or in the data files read so names (images
// too, for their loaders to take). Workers add the files they find named; the main thread
// takes what its loads ask for.
struct ReadAhead {
    enum class Want {
        Tree,   // an instance's template: its tree, when the text is a sound template
        Asset,  // a referenced file: what its load would make of the text
    };
    struct Found {
        std::optional<nlohmann::json> tree;               // the parsed file
        std::shared_ptr<const std::string> templateText;  // Want::Asset: a checked template's text
        std::optional<std::vector<std::uint8_t>> bytes;   // a file of a type read whole (images)
    };
    struct Entry {
        Job job;
        std::shared_ptr<Found> found;  // complete once the job is waited for
    };

    std::mutex lock;
    std::map<std::string, Entry> entries;  // by resolved file; guarded by `lock`
    std::set<std::string> claimed;         // files with a job started or starting; guarded
    // Where asset paths were found in this load, files found to lie inside the assets folder:
    // a load asks for both again, and the answers stand for the rest of the load like the
    // folder listings do. Asked far more often than added to: guarded by `pathsLock`.
    std::shared_mutex pathsLock;
    std::map<std::string, std::string> located;
    std::set<std::string> inside;
    std::set<std::string> cached;          // files cached when the load began: not read again
    std::vector<std::shared_ptr<Found>> spent;  // taken and used; main thread only
    std::atomic<bool> closed{false};       // the load joined: jobs not started do nothing
};

struct State {
    fs::path root = GOLF_ASSETS_DIR;
    std::map<std::string, std::unique_ptr<Asset>> cache;  // by resolved file, or "mem:" + path
    std::map<std::string, Resources::Loader> loaders;
    std::set<std::string> readWhole;   // extensions whose loaders read their files' bytes
    std::shared_ptr<ReadAhead> ahead;  // while a scene load reads ahead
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

// A template whose checked text is built into a tree when first copied.
std::unique_ptr<Asset> TemplateOfText(std::shared_ptr<const std::string> text, const std::string& name) {
    auto t = std::make_unique<Template>();
    t->data.Defer(std::move(text), name);
    t->file = name;
    return t;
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
    return TemplateOfText(shared, name);
}

std::unique_ptr<Asset> LoadJsonTree(nlohmann::json&& doc, const std::string& name);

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
    if (JsonReader::IsTemplateText(text))
        return TemplateOfText(std::make_shared<const std::string>(std::move(text)), name);
    return LoadJsonTree(JsonReader::Parse(text, name), name);
}

// The asset a parsed data file describes: a template when it holds "objects" (which takes
// the tree), else the registered asset type named in "type" with its "fields".
std::unique_ptr<Asset> LoadJsonTree(nlohmann::json&& doc, const std::string& name) {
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

// What was read ahead for `file`, when it was and came out sound: made from the same text
// the load would read. Null when the load must read the file itself.
std::shared_ptr<ReadAhead::Found> TakeReadAhead(const fs::path& file) {
    std::shared_ptr<ReadAhead> ahead = S().ahead;
    if (!ahead) return nullptr;
    ReadAhead::Entry entry;
    {
        std::lock_guard guard(ahead->lock);
        auto it = ahead->entries.find(file.native());
        if (it == ahead->entries.end()) return nullptr;
        entry = std::move(it->second);
        ahead->entries.erase(it);
    }
    entry.job.Wait();
    if (!entry.found->tree && !entry.found->templateText && !entry.found->bytes) return nullptr;
    return entry.found;
}

std::unique_ptr<Asset> LoadJsonAsset(const fs::path& file, const reflect::TypeInfo* expected) {
    const bool asText = expected && expected->IsSubclassOf(*reflect::Of<TextAsset>());
    if (!asText) {
        if (auto found = TakeReadAhead(file); found && !found->bytes) {
            if (found->templateText) return TemplateOfText(std::move(found->templateText), Relative(file));
            auto asset = LoadJsonTree(std::move(*found->tree), Relative(file));
            // A tree the asset did not keep is freed after the join, on a worker: freeing now
            // what a worker allocated would wait for that worker's allocator, busy with the
            // next file.
            if (!found->tree->is_null()) S().ahead->spent.push_back(std::move(found));
            return asset;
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

// Where `path` was found in the scene load now running, and whether that file was found to
// lie inside the assets folder; an empty path when it was not looked for yet.
std::pair<fs::path, bool> LocatedInLoad(const std::string& path) {
    const std::shared_ptr<ReadAhead>& ahead = S().ahead;
    if (!ahead) return {};
    std::shared_lock guard(ahead->pathsLock);
    auto it = ahead->located.find(path);
    if (it == ahead->located.end()) return {};
    return {it->second, ahead->inside.count(it->second) > 0};
}

void NoteLocatedInLoad(const std::string& path, const fs::path& file, bool inside) {
    const std::shared_ptr<ReadAhead>& ahead = S().ahead;
    if (!ahead) return;
    std::unique_lock guard(ahead->pathsLock);
    ahead->located.emplace(path, file.native());
    if (inside) ahead->inside.insert(file.native());
}

Asset* LoadCached(const std::string& path, const reflect::TypeInfo* expected, bool resourcesOnly) {
    auto& s = S();
    if (auto it = s.cache.find("mem:" + path); it != s.cache.end() && Compatible(*it->second, expected))
        return it->second.get();
    if (!AssetPaths::IsBelow(path)) throw PathRefused(path);
    // Within a scene load a path is looked for once (the read-ahead may have done it).
    auto [file, inside] = resourcesOnly ? std::pair<fs::path, bool>() : LocatedInLoad(path);
    if (file.empty()) {
        file = Resources::Locate(path, resourcesOnly);
        if (file.empty()) return nullptr;
        if (!resourcesOnly) NoteLocatedInLoad(path, file, false);
    }
    std::string key = file.string();
    if (expected && expected->IsSubclassOf(*reflect::Of<TextAsset>())) key += "#text";
    if (auto it = s.cache.find(key); it != s.cache.end())
        return Compatible(*it->second, expected) ? it->second.get() : nullptr;
    // Links are followed once per file, when it is first read, not at every lookup.
    if (!inside && !AssetPaths::Inside(s.root, file)) throw PathRefused(path);
    auto asset = LoadFile(file, expected);
    if (!asset) return nullptr;
    asset->SetPath(path);
    if (asset->Name().empty()) asset->SetName(fs::path(path).filename().string());
    Asset* raw = asset.get();
    s.cache[key] = std::move(asset);
    if (LoadBatch::Open()) LoadBatch::NoteCached([key] { S().cache.erase(key); });
    return Compatible(*raw, expected) ? raw : nullptr;
}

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

namespace {

void ReadAheadOf(const std::shared_ptr<ReadAhead>& ahead, const std::string& path, ReadAhead::Want want);

using Named = std::map<std::string, ReadAhead::Want>;

// The files `tree` names: the templates of the objects it lists and the target of every
// {"asset": "path"} in it, each once (a screen names one sprite or material many times).
void CollectNamed(const nlohmann::json& tree, Named& named) {
    if (tree.is_array()) {
        for (const auto& item : tree) CollectNamed(item, named);
        return;
    }
    if (!tree.is_object()) return;
    if (auto asset = tree.find("asset"); asset != tree.end() && asset->is_string())
        named.emplace(asset->get<std::string>(), ReadAhead::Want::Asset);
    if (auto objects = tree.find("objects"); objects != tree.end() && objects->is_array())
        for (const auto& o : *objects)
            if (auto t = o.is_object() ? o.find("template") : o.end(); t != o.end() && t->is_string())
                named.emplace(t->get<std::string>(), ReadAhead::Want::Tree);
    for (const auto& item : tree) CollectNamed(item, named);
}

void ReadAheadNamedIn(const std::shared_ptr<ReadAhead>& ahead, const nlohmann::json& tree) {
    Named named;
    CollectNamed(tree, named);
    for (const auto& [path, want] : named) ReadAheadOf(ahead, path, want);
}

// Pure work: reads only the file and the assets folder's layout; writes `found` and, under
// the read-ahead's locks, the files it names.
void ReadAheadJob(const std::shared_ptr<ReadAhead>& ahead, const fs::path& file, const std::string& name,
                  ReadAhead::Want want, ReadAhead::Found& found) {
    if (ahead->closed) return;
    if (file.extension() != ".json") {
        found.bytes = ReadBytes(file);
        return;
    }
    auto text = ReadFile(file);
    if (!text) return;
    // A level names its own assets, which load when it is first played.
    const bool isTemplate = JsonReader::IsTemplateText(*text);
    if (isTemplate && want == ReadAhead::Want::Asset) {
        found.templateText = std::make_shared<const std::string>(std::move(*text));
        return;
    }
    if (!isTemplate && want == ReadAhead::Want::Tree) return;
    try {
        found.tree = JsonReader::Parse(*text, name);
    } catch (const std::exception&) {  // the load reads it again and reports it
        return;
    }
    ReadAheadNamedIn(ahead, *found.tree);
}

// Any thread. A file is read ahead once per load, and only when it lies inside the assets
// folder: the load refuses the others itself.
void ReadAheadOf(const std::shared_ptr<ReadAhead>& ahead, const std::string& path, ReadAhead::Want want) {
    if (ahead->closed || !AssetPaths::IsBelow(path)) return;
    {
        std::shared_lock guard(ahead->pathsLock);
        if (ahead->located.count(path)) return;  // asked for already
    }
    fs::path file = Resources::Locate(path, false);
    if (file.empty()) return;
    {
        std::unique_lock guard(ahead->pathsLock);
        if (!ahead->located.emplace(path, file.native()).second) return;
    }
    {
        std::lock_guard guard(ahead->lock);
        if (!ahead->claimed.insert(file.native()).second) return;
    }
    if (!AssetPaths::Inside(Resources::Root(), file)) return;
    {
        std::unique_lock guard(ahead->pathsLock);
        ahead->inside.insert(file.native());
    }
    const std::string extension = file.extension().string();
    if ((extension != ".json" && !S().readWhole.count(extension)) || ahead->cached.count(file.native())) return;
    auto found = std::make_shared<ReadAhead::Found>();
    // Not under the lock: with no threads to hand it to, the job runs right here.
    Job job = Workers::Run([ahead, file, name = Relative(file), want, found] {
        try {
            ReadAheadJob(ahead, file, name, want, *found);
        } catch (...) {  // nothing read ahead: the load reads the file itself
            found->tree.reset();
            found->templateText.reset();
            found->bytes.reset();
        }
    });
    std::lock_guard guard(ahead->lock);
    ahead->entries[file.native()] = {job, found};
}

// The read-ahead of the scene load now running, begun on first use.
std::shared_ptr<ReadAhead> CurrentReadAhead() {
    auto& s = S();
    if (s.ahead) return s.ahead;
    auto ahead = std::make_shared<ReadAhead>();
    for (const auto& [key, asset] : s.cache) ahead->cached.insert(key);
    s.ahead = ahead;
    // Nothing outlives the scene load: what was not asked for by then is dropped, and work
    // not yet begun is not done.
    LoadBatch::Defer([ahead] {
        ahead->closed = true;
        for (;;) {
            std::vector<Job> jobs;
            {
                std::lock_guard guard(ahead->lock);
                for (auto& [file, entry] : ahead->entries) jobs.push_back(entry.job);
                ahead->entries.clear();
            }
            if (jobs.empty()) break;
            for (const Job& job : jobs) job.Wait();
        }
        if (S().ahead == ahead) S().ahead.reset();
        // Freed on a worker: freeing here what the workers allocated would wait for their
        // allocators while images still decode.
        if (!ahead->spent.empty()) Workers::Run([spent = std::move(ahead->spent)] {});
    });
    return ahead;
}

}  // namespace

void Resources::PrefetchNamedIn(const nlohmann::json& tree) {
    if (!LoadBatch::Open()) return;
    auto ahead = CurrentReadAhead();
    // Finding the files is work too (each is located and checked): a copy of the tree is
    // searched on the Workers. The join waits for the search under a key no file has.
    Job search = Workers::Run([ahead, copy = tree] { ReadAheadNamedIn(ahead, copy); });
    std::lock_guard guard(ahead->lock);
    ahead->entries.emplace(std::string(), ReadAhead::Entry{search, std::make_shared<ReadAhead::Found>()});
}

void Resources::RegisterLoader(const std::string& extension, Loader loader, bool readsWhole) {
    S().loaders[extension] = std::move(loader);
    if (readsWhole) S().readWhole.insert(extension);
    else S().readWhole.erase(extension);
}

std::vector<std::uint8_t> Resources::ReadBytesOf(const fs::path& file) {
    if (auto found = TakeReadAhead(file); found && found->bytes) return std::move(*found->bytes);
    return ReadBytes(file);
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
