#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The one rule for paths that data files and the command line give inside the assets folder
// (scene names, {"asset": ...} references, template and shader names), so no reader can be
// made to open a file outside it.
class AssetPaths {
public:
    // Whether `path`, read below some folder of the assets, names a file inside that folder:
    // false when it is absolute, holds a NUL or a backslash, names no file (empty, ".", a
    // trailing "/") or climbs above the folder once its "." and ".." parts are worked out.
    // Allocates nothing: every asset lookup asks.
    static bool IsBelow(std::string_view path);
    // `path` with its "." and ".." parts worked out ("a/./b" is "a/b"), when IsBelow.
    static std::optional<std::filesystem::path> Below(std::string_view path);
    // Whether the existing `file` lies inside `root` once the links of both are followed:
    // a link inside the assets may point anywhere.
    static bool Inside(const std::filesystem::path& root, const std::filesystem::path& file);

    // While one lives (a scene load, which asks for hundreds of files in a few folders), the
    // real path of each folder is worked out once and remembered as long as the same folder
    // stands under its name; otherwise every lookup follows every step. Scopes nest.
    // False only when, within a RememberFolders scope, `file`'s folder was listed and holds no
    // entry of its name: a lookup that tries several names in a folder lists it once instead
    // of asking for each. True outside a scope and for folders that cannot be listed.
    static bool MayExist(const std::string& file);

    class RememberFolders {
    public:
        RememberFolders();
        ~RememberFolders();
        RememberFolders(const RememberFolders&) = delete;
        RememberFolders& operator=(const RememberFolders&) = delete;
    };
};

}  // namespace engine
