#include "engine/assets/AssetPaths.h"

#include <system_error>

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

bool AssetPaths::Inside(const fs::path& root, const fs::path& file) {
    std::error_code ec;
    fs::path realRoot = fs::canonical(root, ec);
    if (ec) return false;
    fs::path realFile = fs::canonical(file, ec);
    if (ec) return false;
    fs::path rel = realFile.lexically_relative(realRoot);
    return !rel.empty() && *rel.begin() != ".." && rel != ".";
}

}  // namespace engine
