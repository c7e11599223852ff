#include "engine/core/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace engine {

namespace {

// Reads the whole file into `out` with plain system calls: one read when the size is known
// (most files), more for files that grow or report no size. False when it cannot be opened
// or a read fails (a folder among them).
template <class Buffer>
bool ReadWhole(const std::filesystem::path& file, Buffer& out) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    std::size_t guess = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? static_cast<std::size_t>(info.st_size) : 0;
    out.resize(guess + 1);  // one byte more: a read that fills it shows the file grew
    std::size_t used = 0;
    bool ok = true;
    for (;;) {
        if (used == out.size()) out.resize(out.size() * 2);
        ssize_t got = ::read(fd, out.data() + used, out.size() - used);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            ok = false;
            break;
        }
        if (got == 0) break;
        used += static_cast<std::size_t>(got);
    }
    ::close(fd);
    out.resize(used);
    return ok;
}

}  // namespace

std::optional<std::string> ReadFile(const std::filesystem::path& file) {
    std::string text;
    if (!ReadWhole(file, text)) return std::nullopt;
    return text;
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file) {
    std::vector<std::uint8_t> bytes;
    if (!ReadWhole(file, bytes)) return {};
    return bytes;
}

}  // namespace engine
