/*
 * Opens and empties a file in binary mode, then narrows its permissions to the owner before
 * handing over the stream.
 */
#include "PrivateFile.h"

#include <filesystem>
#include <system_error>

namespace golf {

std::ofstream OpenPrivateFile(const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return out;
    namespace fs = std::filesystem;
    std::error_code ignored;
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write, ignored);
    return out;
}

}  // namespace golf
