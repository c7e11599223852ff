/*
 * Computes the CRC a byte at a time from a 256-entry table built at compile time; the text
 * overload views the characters as bytes and gives the same result.
 */
#include "engine/crypto/Crc32.h"

#include <array>

namespace engine::crypto {
namespace {

constexpr std::array<std::uint32_t, 256> MakeTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        // Eight reflected steps, one per bit of n, lowest bit first.
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}
constexpr auto kTable = MakeTable();

}  // namespace

// Starting and ending with all bits inverted makes leading zero bytes count; empty input gives 0.
// "123456789" gives 0xCBF43926, which reads as -873187034.
std::int32_t Crc32(std::span<const std::uint8_t> data) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::uint8_t b : data) c = kTable[(c ^ b) & 0xFF] ^ (c >> 8);
    return static_cast<std::int32_t>(c ^ 0xFFFFFFFFu);
}

std::int32_t Crc32(std::string_view text) {
    return Crc32(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace engine::crypto
