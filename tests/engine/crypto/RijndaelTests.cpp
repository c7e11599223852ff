#include "engine/crypto/Rijndael.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <memory>

#include "engine/crypto/Random.h"

namespace engine::crypto {
namespace {

Bytes FromHex(std::string_view hex) {
    Bytes out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

Bytes Counting(std::size_t n) {
    Bytes out(n);
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(i);
    return out;
}

// The 16-byte-block configuration is the published standard, so its example vectors
// check the S-box, key schedule (all three key lengths) and round structure.
TEST(RijndaelTest, SixteenByteBlockMatchesPublishedVectors) {
    struct Case {
        std::size_t keyBytes;
        const char* cipher;
    };
    const Case cases[] = {
        {16, "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {24, "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {32, "8ea2b7ca516745bfeafc49904b496089"},
    };
    for (const auto& c : cases) {
        Rijndael cipher(Counting(c.keyBytes), 16);
        Bytes block = FromHex("00112233445566778899aabbccddeeff");
        cipher.EncryptBlock(block);
        EXPECT_EQ(ToHex(block), c.cipher) << c.keyBytes;
        cipher.DecryptBlock(block);
        EXPECT_EQ(ToHex(block), "00112233445566778899aabbccddeeff");
    }
}

// Whole CBC streams with padding against OpenSSL's own cipher on random data.
TEST(RijndaelTest, SixteenByteBlockCbcMatchesOpenSsl) {
    for (std::size_t length : {0u, 1u, 15u, 16u, 17u, 100u, 4096u}) {
        Bytes key = RandomBytes(32), iv = RandomBytes(16), plain = RandomBytes(length);
        std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
        Bytes expected(length + 16);
        int n1 = 0, n2 = 0;
        ASSERT_EQ(EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data()), 1);
        ASSERT_EQ(EVP_EncryptUpdate(ctx.get(), expected.data(), &n1, plain.data(), static_cast<int>(length)), 1);
        ASSERT_EQ(EVP_EncryptFinal_ex(ctx.get(), expected.data() + n1, &n2), 1);
        expected.resize(static_cast<std::size_t>(n1 + n2));

        EXPECT_EQ(RijndaelCbcEncrypt(key, iv, plain, 16), expected) << length;
        auto back = RijndaelCbcDecrypt(key, iv, expected, 16);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, plain);
    }
}

TEST(RijndaelTest, ThirtyTwoByteBlockRoundTripsForEveryKeySize) {
    for (std::size_t keyBytes : {16u, 24u, 32u}) {
        Rijndael cipher(RandomBytes(keyBytes), 32);
        EXPECT_EQ(cipher.Rounds(), 14);
        Bytes block = RandomBytes(32), original = block;
        cipher.EncryptBlock(block);
        EXPECT_NE(block, original);
        cipher.DecryptBlock(block);
        EXPECT_EQ(block, original) << keyBytes;
    }
    for (std::size_t length : {0u, 1u, 31u, 32u, 33u, 1000u}) {
        Bytes key = RandomBytes(32), iv = RandomBytes(32), plain = RandomBytes(length);
        Bytes sealed = RijndaelCbcEncrypt(key, iv, plain);
        EXPECT_EQ(sealed.size(), (length / 32 + 1) * 32) << length;
        auto back = RijndaelCbcDecrypt(key, iv, sealed);
        ASSERT_TRUE(back) << length;
        EXPECT_EQ(*back, plain);
    }
}

// A 32-byte block is its own cipher, not two 16-byte blocks side by side: the halves
// of an all-zero block must not encrypt alike, and one flipped bit must reach both halves.
TEST(RijndaelTest, ThirtyTwoByteBlockDiffusesAcrossTheWholeBlock) {
    Rijndael cipher(RandomBytes(32), 32);
    Bytes a(32, 0), b(32, 0);
    b[0] = 1;
    cipher.EncryptBlock(a);
    cipher.EncryptBlock(b);
    EXPECT_FALSE(std::equal(a.begin(), a.begin() + 16, a.begin() + 16));
    int differingBytes = 0;
    for (std::size_t i = 0; i < 32; ++i) differingBytes += a[i] != b[i];
    EXPECT_GT(differingBytes, 24);
}

TEST(RijndaelTest, DecryptRefusesBadLengthsAndPadding) {
    Bytes key = RandomBytes(32), iv = RandomBytes(32);
    Bytes sealed = RijndaelCbcEncrypt(key, iv, AsBytes("secret data"));
    EXPECT_FALSE(RijndaelCbcDecrypt(key, iv, Bytes(sealed.begin(), sealed.end() - 1)));
    EXPECT_FALSE(RijndaelCbcDecrypt(key, iv, Bytes{}));
    // A wrong key almost never leaves valid padding; a few keys guard against the 1-in-256 fluke.
    int accepted = 0;
    for (int i = 0; i < 8; ++i) accepted += RijndaelCbcDecrypt(RandomBytes(32), iv, sealed).has_value();
    EXPECT_LT(accepted, 3);
    EXPECT_THROW(Rijndael(RandomBytes(20), 32), std::invalid_argument);
    EXPECT_THROW(Rijndael(RandomBytes(32), 20), std::invalid_argument);
    EXPECT_THROW(RijndaelCbcEncrypt(key, RandomBytes(16), AsBytes("x")), std::invalid_argument);
}

}  // namespace
}  // namespace engine::crypto
