#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/crypto/Bytes.h"

namespace engine::crypto {

// The Rijndael block cipher with every block and key size the algorithm defines
// (16, 24 or 32 bytes each). Ours rather than OpenSSL's because stored data needs the
// 32-byte block, which the standardised subset (AES, 16-byte block only) leaves out.
// Built for interoperability with that data, not for speed: byte-wise, no tables
// beyond the S-boxes.
class Rijndael {
public:
    // Throws std::invalid_argument for a key or block size the algorithm does not define.
    Rijndael(std::span<const std::uint8_t> key, std::size_t blockBytes);

    std::size_t BlockBytes() const { return blockWords_ * 4; }
    int Rounds() const { return rounds_; }
    // In place, on exactly BlockBytes() bytes.
    void EncryptBlock(std::span<std::uint8_t> block) const;
    void DecryptBlock(std::span<std::uint8_t> block) const;

private:
    using State = std::array<std::array<std::uint8_t, 8>, 4>;  // [row][column]

    void AddRoundKey(State& s, int round) const;
    void ShiftRows(State& s, bool inverse) const;
    void MixColumns(State& s, bool inverse) const;
    State Load(std::span<const std::uint8_t> block) const;
    void Store(const State& s, std::span<std::uint8_t> block) const;

    std::size_t blockWords_;
    int rounds_;
    std::vector<std::array<std::uint8_t, 4>> schedule_;
};

// CBC with PKCS#7 padding to the cipher's block size (1..blockBytes pad bytes, always
// at least one). The IV must be one block long.
Bytes RijndaelCbcEncrypt(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
                         std::span<const std::uint8_t> plain, std::size_t blockBytes = 32);
// Nothing when the length is not a whole number of blocks or the padding is wrong
// (wrong key, corrupted data).
std::optional<Bytes> RijndaelCbcDecrypt(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
                                        std::span<const std::uint8_t> cipher, std::size_t blockBytes = 32);

}  // namespace engine::crypto
