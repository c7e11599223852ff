/*
 * Declares one-shot hashing, keyed hashing and password-based key derivation over byte spans. The
 * digests are fixed-size arrays, so their length is checked by the compiler, while derived keys
 * are vectors of the length asked for. Each call takes the whole input at once and keeps no state
 * in between.
 */
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "engine/crypto/Bytes.h"

namespace engine::crypto {

using Md5Digest = std::array<std::uint8_t, 16>;
using Sha256Digest = std::array<std::uint8_t, 32>;

Md5Digest Md5(std::span<const std::uint8_t> data);
std::string Md5Hex(std::span<const std::uint8_t> data);
Sha256Digest Sha256(std::span<const std::uint8_t> data);
std::string Sha256Hex(std::span<const std::uint8_t> data);
// Key and data have the same type, so swapped arguments compile and give a different digest.
Sha256Digest HmacSha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data);

// Key derivation from a password; `length` bytes of output.
Bytes Pbkdf2HmacSha1(std::span<const std::uint8_t> password, std::span<const std::uint8_t> salt, int iterations,
                     std::size_t length);
// The same inputs give other bytes than the SHA-1 form, so both sides must agree on function,
// iterations and length.
Bytes Pbkdf2HmacSha256(std::span<const std::uint8_t> password, std::span<const std::uint8_t> salt, int iterations,
                       std::size_t length);

}  // namespace engine::crypto
