#include "engine/assets/AssetPaths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <mutex>
#include <string>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

namespace engine {
namespace fs = std::filesystem;

bool AssetPaths::IsBelow(std::string_view path) {
    // A backslash is an ordinary character here but a separator where the data may have
    // been written; refusing it keeps one reading of every path.
    if (path.empty() || path.front() == '/' || path.find('\0') != std::string_view::npos ||
        path.find('\\') != std::string_view::npos)
        return false;
    int depth = 0;
    std::string_view last;
    for (std::size_t start = 0;;) {
        std::size_t end = path.find('/', start);
        last = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (last == "..") {
            if (--depth < 0) return false;
        } else if (!last.empty() && last != ".") {
            ++depth;
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return depth > 0 && !last.empty() && last != "." && last != "..";
}

std::optional<fs::path> AssetPaths::Below(std::string_view path) {
    if (!IsBelow(path)) return std::nullopt;
    return fs::path(std::string(path)).lexically_normal();
}

namespace {

struct RealFolder {
    dev_t device = 0;
    ino_t inode = 0;
    std::string path;
};

// Folders' real paths, kept only while a RememberFolders lives.
struct FolderMemory {
    std::mutex lock;
    int scopes = 0;
    std::unordered_map<std::string, RealFolder> known;
    // Each folder's entry names; empty when it could not be listed (then nothing is ruled out).
    std::unordered_map<std::string, std::optional<std::unordered_set<std::string>>> listings;
};

std::optional<std::unordered_set<std::string>> List(const std::string& dir) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return std::nullopt;
    std::unordered_set<std::string> names;
    while (dirent* e = ::readdir(d)) names.insert(e->d_name);
    ::closedir(d);
    return names;
}

FolderMemory& Memory() {
    static FolderMemory memory;
    return memory;
}

// Following every step's links costs a call per step. Within a scope the real path of a
// folder is kept while the folder found under that name stays the same one (a folder
// replaced, or turned into a link, is worked out again); a link moved above it meanwhile
// goes unseen, so the memory lasts no longer than the load that asked for it.
std::optional<std::string> RealPathOfFolder(const std::string& dir) {
    FolderMemory& memory = Memory();
    struct stat entry {};
    if (::lstat(dir.c_str(), &entry) != 0) return std::nullopt;
    const bool link = S_ISLNK(entry.st_mode);
    {
        std::lock_guard guard(memory.lock);
        auto it = memory.known.find(dir);
        if (!link && it != memory.known.end() && it->second.device == entry.st_dev && it->second.inode == entry.st_ino)
            return it->second.path;
    }
    std::error_code ec;
    std::string real = fs::canonical(dir, ec).native();
    if (ec) return std::nullopt;
    std::lock_guard guard(memory.lock);
    if (!link && memory.scopes > 0) memory.known[dir] = {entry.st_dev, entry.st_ino, real};
    return real;
}

}  // namespace

AssetPaths::RememberFolders::RememberFolders() {
    std::lock_guard guard(Memory().lock);
    ++Memory().scopes;
}

AssetPaths::RememberFolders::~RememberFolders() {
    std::lock_guard guard(Memory().lock);
    if (--Memory().scopes == 0) {
        Memory().known.clear();
        Memory().listings.clear();
    }
}

bool AssetPaths::MayExist(const std::string& file) {
    FolderMemory& memory = Memory();
    const std::size_t slash = file.rfind('/');
    std::string dir = slash == std::string::npos ? "" : file.substr(0, slash);
    const std::string name = file.substr(slash == std::string::npos ? 0 : slash + 1);
    {
        std::lock_guard guard(memory.lock);
        if (memory.scopes == 0) return true;
        if (auto it = memory.listings.find(dir); it != memory.listings.end())
            return !it->second || it->second->count(name) > 0;
    }
    // Listed without the lock, which other threads' lookups wait for; when two list one
    // folder at once, the first listing kept stands for both.
    auto listing = List(dir);
    std::lock_guard guard(memory.lock);
    if (memory.scopes == 0) return true;
    auto it = memory.listings.emplace(std::move(dir), std::move(listing)).first;
    return !it->second || it->second->count(name) > 0;
}

namespace {

// The real path of an existing file: its folder's, with its own name when it is no link.
std::optional<std::string> RealPathOfFile(const std::string& file) {
    struct stat entry {};
    if (::lstat(file.c_str(), &entry) != 0) return std::nullopt;
    const std::size_t slash = file.rfind('/');
    const std::string_view name =
        slash == std::string::npos ? std::string_view(file) : std::string_view(file).substr(slash + 1);
    if (!S_ISLNK(entry.st_mode) && !name.empty() && name != "." && name != "..") {
        std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
        auto folder = RealPathOfFolder(dir);
        if (!folder) return std::nullopt;
        if (folder->back() != '/') *folder += '/';
        *folder += name;
        return folder;
    }
    std::error_code ec;
    std::string real = fs::canonical(file, ec).native();
    if (ec) return std::nullopt;
    return real;
}

}  // namespace

bool AssetPaths::Inside(const fs::path& root, const fs::path& file) {
    auto realRoot = RealPathOfFolder(root.native());
    if (!realRoot) return false;
    auto realFile = RealPathOfFile(file.native());
    if (!realFile) return false;
    // Both are absolute and free of ".", ".." and doubled separators: inside means below.
    const std::string& top = *realRoot;
    const std::string& below = *realFile;
    if (below.size() <= top.size() || below.compare(0, top.size(), top) != 0) return false;
    return top.back() == '/' || below[top.size()] == '/';
}

}  // namespace engine
