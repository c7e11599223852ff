#pragma once
#include <cstddef>
#include <span>
#include <string>

#include "engine/core/Result.h"

namespace engine::text {

// A file mapped read-only. Its pages are read in as they are first touched and the kernel
// may drop them again, so a font collection of tens of megabytes costs only the tables and
// glyph outlines a run actually reads, never a heap copy of the whole file.
class MappedFile {
public:
    // Refuses what cannot be mapped whole (missing, not a regular file, empty), saying why.
    static Result<MappedFile> Open(const std::string& path);

    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    std::span<const unsigned char> Bytes() const { return {data_, size_}; }

private:
    MappedFile(const unsigned char* data, size_t size) : data_(data), size_(size) {}
    void Unmap();
    const unsigned char* data_ = nullptr;
    size_t size_ = 0;
};

}  // namespace engine::text
