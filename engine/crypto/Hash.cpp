/*
 * Wraps OpenSSL's digests, HMAC and PBKDF2 so that callers pass spans and get back owned arrays or
 * vectors. The plain hashes all go through Digest, and both key derivations through Pbkdf2, with
 * the algorithm as the parameter. A failure inside OpenSSL becomes a std::runtime_error, so no
 * caller ever receives a partly filled result.
 */
#include "engine/crypto/Hash.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <stdexcept>

namespace engine::crypto {
namespace {

// N is the digest length the caller expects. It sizes the output buffer, so it must match `md`: 16
// for MD5, 32 for SHA-256.
template <std::size_t N>
std::array<std::uint8_t, N> Digest(const EVP_MD* md, std::span<const std::uint8_t> data) {
    std::array<std::uint8_t, N> out{};
    unsigned int size = 0;
    // OpenSSL returns 1 on success; the size check catches an algorithm shorter than N, whose
    // result would otherwise carry trailing zeros.
    if (EVP_Digest(data.data(), data.size(), out.data(), &size, md, nullptr) != 1 || size != N)
        throw std::runtime_error("digest failed");
    return out;
}

Bytes Pbkdf2(const EVP_MD* md, std::span<const std::uint8_t> password, std::span<const std::uint8_t> salt,
             int iterations, std::size_t length) {
    // Refused up front, so a bad count is reported as the caller's mistake and not as a failure of
    // the library.
    if (iterations < 1) throw std::invalid_argument("PBKDF2 needs at least one iteration");
    // PBKDF2 can produce any requested length, so the buffer is sized first and filled in full.
    Bytes out(length);
    if (PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(password.data()), static_cast<int>(password.size()),
                          salt.data(), static_cast<int>(salt.size()), iterations, md, static_cast<int>(length),
                          out.data()) != 1)
        throw std::runtime_error("PBKDF2 failed");
    return out;
}

}  // namespace

Md5Digest Md5(std::span<const std::uint8_t> data) { return Digest<16>(EVP_md5(), data); }
std::string Md5Hex(std::span<const std::uint8_t> data) { return ToHex(Md5(data)); }
Sha256Digest Sha256(std::span<const std::uint8_t> data) { return Digest<32>(EVP_sha256(), data); }
std::string Sha256Hex(std::span<const std::uint8_t> data) { return ToHex(Sha256(data)); }

Sha256Digest HmacSha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data) {
    Sha256Digest out{};
    unsigned int size = 0;
    // HMAC returns a null pointer on failure, not a status code as the other calls do.
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), data.data(), data.size(), out.data(), &size) ||
        size != out.size())
        throw std::runtime_error("HMAC failed");
    return out;
}

Bytes Pbkdf2HmacSha1(std::span<const std::uint8_t> password, std::span<const std::uint8_t> salt, int iterations,
                     std::size_t length) {
    return Pbkdf2(EVP_sha1(), password, salt, iterations, length);
}

Bytes Pbkdf2HmacSha256(std::span<const std::uint8_t> password, std::span<const std::uint8_t> salt, int iterations,
                       std::size_t length) {
    return Pbkdf2(EVP_sha256(), password, salt, iterations, length);
}

}  // namespace engine::crypto
