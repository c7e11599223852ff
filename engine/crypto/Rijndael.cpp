/*
 * Implements the Rijndael block cipher for keys and blocks of 16, 24 or 32 bytes, and CBC mode
 * with padding on top of it. The substitution tables are computed at compile time from field
 * arithmetic. The constructor expands the key into a schedule that the block functions only read,
 * so one object can process many blocks. EncryptBlock and DecryptBlock load a block into a state
 * of four rows, run the rounds and store it back in place. The CBC functions build a cipher per
 * call and chain the blocks.
 */
#include "engine/crypto/Rijndael.h"

#include <algorithm>
#include <stdexcept>

namespace engine::crypto {
namespace {

// Multiplies by x in the field. A bit shifted out at the top is folded back with 0x1B, so 0x80
// becomes 0x1B.
constexpr std::uint8_t XTime(std::uint8_t a) {
    return static_cast<std::uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1B : 0x00));
}

// Multiplication in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1.
constexpr std::uint8_t Mul(std::uint8_t a, std::uint8_t b) {
    // Adds up the doublings of a selected by the bits of b, with XOR as addition: 3 times 2 skips
    // 3, doubles it to 6 and adds that.
    std::uint8_t product = 0;
    for (; b != 0; b >>= 1, a = XTime(a))
        if (b & 1) product ^= a;
    return product;
}

constexpr std::uint8_t Inverse(std::uint8_t a) {
    // Zero has no inverse; the cipher defines it as mapping to itself.
    if (a == 0) return 0;
    // a^254 = a^-1 in the multiplicative group of order 255.
    std::uint8_t result = 1;
    for (int i = 0; i < 254; ++i) result = Mul(result, a);
    return result;
}

// n must lie between 1 and 7.
constexpr std::uint8_t RotateLeft(std::uint8_t v, int n) {
    return static_cast<std::uint8_t>((v << n) | (v >> (8 - n)));
}

struct SBoxes {
    std::array<std::uint8_t, 256> forward{};
    std::array<std::uint8_t, 256> inverse{};
};

// The substitution is the field inverse followed by the affine map
// b ^ rotl(b,1) ^ rotl(b,2) ^ rotl(b,3) ^ rotl(b,4) ^ 0x63.
constexpr SBoxes MakeSBoxes() {
    SBoxes boxes;
    for (int i = 0; i < 256; ++i) {
        std::uint8_t b = Inverse(static_cast<std::uint8_t>(i));
        // For i = 0 the inverse is 0 and s is 0x63. For i = 1 the five terms give 0x1F, and s is
        // 0x7C.
        auto s = static_cast<std::uint8_t>(b ^ RotateLeft(b, 1) ^ RotateLeft(b, 2) ^ RotateLeft(b, 3) ^
                                           RotateLeft(b, 4) ^ 0x63);
        boxes.forward[i] = s;
        // The map is one-to-one, so filling the table by s reaches all 256 entries.
        boxes.inverse[s] = static_cast<std::uint8_t>(i);
    }
    return boxes;
}
constexpr SBoxes kBoxes = MakeSBoxes();

// Row shift offsets for rows 1..3 by block length in words: the longest block shifts
// rows 3 and 4 further so every byte of a column still spreads over four columns.
constexpr std::array<int, 3> ShiftOffsets(std::size_t blockWords) {
    if (blockWords == 8) return {1, 3, 4};
    return {1, 2, 3};
}

bool ValidSize(std::size_t bytes) { return bytes == 16 || bytes == 24 || bytes == 32; }

}  // namespace

Rijndael::Rijndael(std::span<const std::uint8_t> key, std::size_t blockBytes) {
    if (!ValidSize(key.size()) || !ValidSize(blockBytes))
        throw std::invalid_argument("Rijndael key and block sizes are 16, 24 or 32 bytes");
    blockWords_ = blockBytes / 4;
    std::size_t keyWords = key.size() / 4;
    // The longer of key and block sets the rounds: 16 and 16 bytes give 10, and a 32-byte key or
    // block gives 14.
    rounds_ = static_cast<int>(std::max(blockWords_, keyWords)) + 6;

    // One round key per round plus one before the first: 4 * 11 = 44 words for a 16-byte key and
    // block.
    std::size_t total = blockWords_ * static_cast<std::size_t>(rounds_ + 1);
    schedule_.resize(total);
    for (std::size_t i = 0; i < keyWords; ++i)
        for (int b = 0; b < 4; ++b) schedule_[i][b] = key[4 * i + b];
    std::uint8_t rcon = 1;
    // Each word is the one a key length back XORed with the previous word, which is first
    // transformed at the start of each key length.
    for (std::size_t i = keyWords; i < total; ++i) {
        auto temp = schedule_[i - 1];
        if (i % keyWords == 0) {
            std::rotate(temp.begin(), temp.begin() + 1, temp.end());
            for (auto& b : temp) b = kBoxes.forward[b];
            temp[0] ^= rcon;
            // Doubling in the field lets the constant run on past 0x80, to 0x1B, when a long block
            // with a short key needs many words.
            rcon = XTime(rcon);
        } else if (keyWords > 6 && i % keyWords == 4) {
            for (auto& b : temp) b = kBoxes.forward[b];
        }
        for (int b = 0; b < 4; ++b) schedule_[i][b] = schedule_[i - keyWords][b] ^ temp[b];
    }
}

// Bytes fill the state column by column, so byte 5 lands in row 1, column 1. Store uses the same
// order.
Rijndael::State Rijndael::Load(std::span<const std::uint8_t> block) const {
    if (block.size() != BlockBytes()) throw std::invalid_argument("Rijndael block of the wrong size");
    State s{};
    for (std::size_t c = 0; c < blockWords_; ++c)
        for (int r = 0; r < 4; ++r) s[r][c] = block[4 * c + r];
    return s;
}

void Rijndael::Store(const State& s, std::span<std::uint8_t> block) const {
    for (std::size_t c = 0; c < blockWords_; ++c)
        for (int r = 0; r < 4; ++r) block[4 * c + r] = s[r][c];
}

// XOR undoes itself, so encryption and decryption share this step and differ only in the order of
// the rounds.
void Rijndael::AddRoundKey(State& s, int round) const {
    for (std::size_t c = 0; c < blockWords_; ++c)
        for (int r = 0; r < 4; ++r) s[r][c] ^= schedule_[round * blockWords_ + c][r];
}

void Rijndael::ShiftRows(State& s, bool inverse) const {
    auto offsets = ShiftOffsets(blockWords_);
    for (int r = 1; r < 4; ++r) {
        auto begin = s[r].begin();
        // Only the first blockWords_ columns belong to the block, so the rotation must stop there.
        auto end = begin + blockWords_;
        std::size_t shift = static_cast<std::size_t>(offsets[r - 1]);
        // Rotating left by the width minus the shift equals rotating right by the shift, which
        // undoes the forward step.
        std::rotate(begin, begin + (inverse ? blockWords_ - shift : shift), end);
    }
}

// Each column is multiplied by the fixed polynomial 03x^3 + 01x^2 + 01x + 02
// (inverse: 0Bx^3 + 0Dx^2 + 09x + 0E) modulo x^4 + 1.
void Rijndael::MixColumns(State& s, bool inverse) const {
    static constexpr std::array<std::uint8_t, 4> kForward = {2, 3, 1, 1};
    static constexpr std::array<std::uint8_t, 4> kInverse = {14, 11, 13, 9};
    const auto& m = inverse ? kInverse : kForward;
    for (std::size_t c = 0; c < blockWords_; ++c) {
        // The column is copied because all four results need the old values. A column 1, 0, 0, 0
        // becomes 2, 1, 1, 3.
        std::array<std::uint8_t, 4> col = {s[0][c], s[1][c], s[2][c], s[3][c]};
        for (int r = 0; r < 4; ++r) {
            std::uint8_t v = 0;
            for (int k = 0; k < 4; ++k) v ^= Mul(col[(r + k) % 4], m[k]);
            s[r][c] = v;
        }
    }
}

void Rijndael::EncryptBlock(std::span<std::uint8_t> block) const {
    State s = Load(block);
    AddRoundKey(s, 0);
    for (int round = 1; round <= rounds_; ++round) {
        for (auto& row : s)
            for (std::size_t c = 0; c < blockWords_; ++c) row[c] = kBoxes.forward[row[c]];
        ShiftRows(s, false);
        // The last round leaves out the column mixing; DecryptBlock makes the same exception for
        // the same round key.
        if (round != rounds_) MixColumns(s, false);
        AddRoundKey(s, round);
    }
    Store(s, block);
}

void Rijndael::DecryptBlock(std::span<std::uint8_t> block) const {
    State s = Load(block);
    // Runs the encryption steps backwards, with round keys from last to first and each step
    // replaced by its inverse.
    for (int round = rounds_; round >= 1; --round) {
        AddRoundKey(s, round);
        if (round != rounds_) MixColumns(s, true);
        ShiftRows(s, true);
        for (auto& row : s)
            for (std::size_t c = 0; c < blockWords_; ++c) row[c] = kBoxes.inverse[row[c]];
    }
    AddRoundKey(s, 0);
    Store(s, block);
}

Bytes RijndaelCbcEncrypt(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
                         std::span<const std::uint8_t> plain, std::size_t blockBytes) {
    // Comes first because its constructor rejects a block size of 0, which the remainder below
    // would divide by.
    Rijndael cipher(key, blockBytes);
    if (iv.size() != blockBytes) throw std::invalid_argument("CBC IV must be one block long");
    // Each padding byte holds the padding length, from 1 to a full block. With 16-byte blocks, 20
    // bytes get 12 more, and 16 bytes get 16 more, so the end can always be found.
    std::size_t pad = blockBytes - plain.size() % blockBytes;
    Bytes out(plain.begin(), plain.end());
    out.insert(out.end(), pad, static_cast<std::uint8_t>(pad));
    Bytes chain(iv.begin(), iv.end());
    for (std::size_t at = 0; at < out.size(); at += blockBytes) {
        std::span<std::uint8_t> block(out.data() + at, blockBytes);
        // Mixing in the previous cipher block, or the IV at first, makes equal plain blocks
        // encrypt differently within a message.
        for (std::size_t i = 0; i < blockBytes; ++i) block[i] ^= chain[i];
        cipher.EncryptBlock(block);
        std::copy(block.begin(), block.end(), chain.begin());
    }
    return out;
}

std::optional<Bytes> RijndaelCbcDecrypt(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
                                        std::span<const std::uint8_t> cipherText, std::size_t blockBytes) {
    Rijndael cipher(key, blockBytes);
    if (iv.size() != blockBytes) throw std::invalid_argument("CBC IV must be one block long");
    // Padding makes each encrypted message at least one block long. Bad data returns nullopt,
    // while wrong key, block or IV sizes throw.
    if (cipherText.empty() || cipherText.size() % blockBytes != 0) return std::nullopt;
    Bytes out(cipherText.begin(), cipherText.end());
    Bytes chain(iv.begin(), iv.end());
    Bytes next(blockBytes);
    for (std::size_t at = 0; at < out.size(); at += blockBytes) {
        std::span<std::uint8_t> block(out.data() + at, blockBytes);
        // Decryption overwrites the block, but the next one needs its cipher text for the XOR, so
        // it is saved first and swapped into chain afterwards.
        std::copy(block.begin(), block.end(), next.begin());
        cipher.DecryptBlock(block);
        for (std::size_t i = 0; i < blockBytes; ++i) block[i] ^= chain[i];
        chain.swap(next);
    }
    std::uint8_t pad = out.back();
    // The range check must precede the scan below, which steps back pad bytes from the end; a pad
    // of at most one block stays inside the output.
    if (pad == 0 || pad > blockBytes) return std::nullopt;
    if (!std::all_of(out.end() - pad, out.end(), [pad](std::uint8_t b) { return b == pad; })) return std::nullopt;
    out.resize(out.size() - pad);
    return out;
}

}  // namespace engine::crypto
