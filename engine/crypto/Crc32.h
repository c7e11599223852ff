#pragma once
#include <cstdint>
#include <span>
#include <string_view>

namespace engine::crypto {

// The zlib CRC-32 (reflected polynomial 0xEDB88320), read back as a signed 32-bit
// value, which is how stored hashes and ids elsewhere in the system carry it.
std::int32_t Crc32(std::span<const std::uint8_t> data);
std::int32_t Crc32(std::string_view text);

}  // namespace engine::crypto
