/*
 * Maps a whole file read-only and owns the mapping. Open checks the file and returns the owner by
 * value; a move empties its source, so a single object unmaps the pages, in its destructor or when
 * it is assigned over.
 */
#include "engine/text/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace engine::text {

namespace {

Error Failure(const std::string& path, const std::string& why) { return Error{"cannot map '" + path + "': " + why}; }

// Closes the descriptor on every way out: the mapping outlives it.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

Result<MappedFile> MappedFile::Open(const std::string& path) {
    Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) return Failure(path, std::strerror(errno));
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) return Failure(path, std::strerror(errno));
    if (!S_ISREG(info.st_mode)) return Failure(path, "not a regular file");
    // mmap rejects a length of zero, so this case gets its own message.
    if (info.st_size <= 0) return Failure(path, "the file is empty");
    const auto size = static_cast<size_t>(info.st_size);
    void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file.fd, 0);
    // The message is built before the descriptor closes, so close cannot change errno first.
    if (data == MAP_FAILED) return Failure(path, std::strerror(errno));
    return MappedFile(static_cast<const unsigned char*>(data), size);
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    // A self-move would otherwise unmap the very bytes it is keeping.
    if (this != &other) {
        Unmap();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

MappedFile::~MappedFile() { Unmap(); }

void MappedFile::Unmap() {
    if (data_) ::munmap(const_cast<unsigned char*>(data_), size_);
    // With the fields cleared, a further call does nothing.
    data_ = nullptr;
    size_ = 0;
}

}  // namespace engine::text
