#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace engine::crypto {

// A random (version 4) identifier.
class Guid {
public:
    static Guid New();
    // 32 lower-case hex digits, no separators.
    std::string ToCompact() const;
    // 8-4-4-4-12 lower-case hex digits.
    std::string ToHyphenated() const;
    const std::array<std::uint8_t, 16>& Bytes() const { return bytes_; }

private:
    std::array<std::uint8_t, 16> bytes_{};
};

}  // namespace engine::crypto
