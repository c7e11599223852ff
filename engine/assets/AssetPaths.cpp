#include "engine/assets/AssetPaths.h"

#include <system_error>

namespace engine {
namespace fs = std::filesystem;

std::optional<fs::path> AssetPaths::Below(std::string_view path) {
    // A backslash is an ordinary character here but a separator where the data may have
    // been written; refusing it keeps one reading of every path.
    if (path.empty() || path.find('\0') != std::string_view::npos || path.find('\\') != std::string_view::npos)
        return std::nullopt;
    fs::path given{std::string(path)};
    if (given.has_root_name() || given.has_root_directory()) return std::nullopt;
    fs::path normal = given.lexically_normal();
    if (normal.empty() || normal == "." || !normal.has_filename() || *normal.begin() == "..") return std::nullopt;
    return normal;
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
