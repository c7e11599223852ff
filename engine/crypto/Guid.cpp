/*
 * Draws 16 random bytes, marks them as a version 4 identifier and prints them as hex, with or
 * without hyphens.
 */
#include "engine/crypto/Guid.h"

#include <algorithm>

#include "engine/crypto/Bytes.h"
#include "engine/crypto/Random.h"

namespace engine::crypto {

Guid Guid::New() {
    Guid g;
    auto random = RandomBytes(g.bytes_.size());
    std::copy(random.begin(), random.end(), g.bytes_.begin());
    // Version and variant bits replace random ones, leaving 122 random bits: 0xAB becomes 0x4B in
    // byte 6, and 0xFF becomes 0xBF in byte 8.
    g.bytes_[6] = static_cast<std::uint8_t>((g.bytes_[6] & 0x0F) | 0x40);
    g.bytes_[8] = static_cast<std::uint8_t>((g.bytes_[8] & 0x3F) | 0x80);
    return g;
}

std::string Guid::ToCompact() const { return ToHex(bytes_); }

std::string Guid::ToHyphenated() const {
    std::string hex = ToCompact();
    // Inserting from the back keeps the earlier offsets valid.
    for (std::size_t at : {20u, 16u, 12u, 8u}) hex.insert(at, 1, '-');
    return hex;
}

}  // namespace engine::crypto
