#include "engine/assets/AssetPaths.h"

#include <sys/stat.h>

#include <mutex>
#include <string>
#include <system_error>
#include <unordered_map>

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
    fs::path path;
};

// Following every step's links costs a call per step, and every asset asks: the real path of
// a folder is kept while the folder found under that name stays the same one (a folder
// replaced, or turned into a link, is worked out again).
std::optional<fs::path> RealPathOfFolder(const fs::path& dir) {
    static std::mutex lock;
    static std::unordered_map<std::string, RealFolder> known;
    struct stat entry {};
    if (::lstat(dir.c_str(), &entry) != 0) return std::nullopt;
    const bool link = S_ISLNK(entry.st_mode);
    {
        std::lock_guard guard(lock);
        auto it = known.find(dir.native());
        if (!link && it != known.end() && it->second.device == entry.st_dev && it->second.inode == entry.st_ino)
            return it->second.path;
    }
    std::error_code ec;
    fs::path real = fs::canonical(dir, ec);
    if (ec) return std::nullopt;
    if (!link) {
        std::lock_guard guard(lock);
        known[dir.native()] = {entry.st_dev, entry.st_ino, real};
    }
    return real;
}

// The real path of an existing file: its folder's, with its own name when it is no link.
std::optional<fs::path> RealPathOfFile(const fs::path& file) {
    struct stat entry {};
    if (::lstat(file.c_str(), &entry) != 0) return std::nullopt;
    const fs::path name = file.filename();
    if (!S_ISLNK(entry.st_mode) && !name.empty() && name != "." && name != "..") {
        auto folder = RealPathOfFolder(file.has_parent_path() ? file.parent_path() : fs::path("."));
        if (!folder) return std::nullopt;
        return *folder / name;
    }
    std::error_code ec;
    fs::path real = fs::canonical(file, ec);
    if (ec) return std::nullopt;
    return real;
}

}  // namespace

bool AssetPaths::Inside(const fs::path& root, const fs::path& file) {
    auto realRoot = RealPathOfFolder(root);
    if (!realRoot) return false;
    auto realFile = RealPathOfFile(file);
    if (!realFile) return false;
    fs::path rel = realFile->lexically_relative(*realRoot);
    return !rel.empty() && *rel.begin() != ".." && rel != ".";
}

}  // namespace engine
