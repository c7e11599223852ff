/*
 * Pins the digest, HMAC and PBKDF2 functions to known answers, compared as lowercase hex. The
 * tables feed text through AsBytes, and functions that return raw bytes go through ToHex first.
 * Beyond correct values, the tests cover embedded zero bytes, derived keys longer and shorter than
 * one digest, and a refused iteration count.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/crypto/Hash.h"

namespace engine::crypto {
namespace {

TEST(HashTest, Md5AndSha256OfStandardStrings) {
    struct Case {
        std::string input, md5, sha256;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72",
         "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6",
         "d7a8fbb307d7809469ca9abcb0082e4f8d5651e46d3cdb762d02d0bf37c9e592"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Md5Hex(AsBytes(c.input)), c.md5) << c.input;
        EXPECT_EQ(Sha256Hex(AsBytes(c.input)), c.sha256) << c.input;
        // The raw digest passed through ToHex must agree with the direct hex form, so both routes
        // are held to one value.
        EXPECT_EQ(ToHex(Sha256(AsBytes(c.input))), c.sha256);
    }
}

TEST(HashTest, HmacSha256Rfc4231) {
    EXPECT_EQ(ToHex(HmacSha256(AsBytes("Jefe"), AsBytes("what do ya want for nothing?"))),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    // A binary key of 20 equal bytes, unlike the text key above.
    Bytes key(20, 0x0B);
    EXPECT_EQ(ToHex(HmacSha256(key, AsBytes("Hi There"))),
              "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
}

TEST(HashTest, Pbkdf2HmacSha1Rfc6070) {
    using namespace std::string_literals;
    struct Case {
        // Strings rather than char pointers, since a pointer would lose everything after an
        // embedded zero byte.
        std::string password, salt;
        int iterations;
        std::size_t length;
        std::string expected;
    };
    // A SHA-1 digest has 20 bytes, so length 25 needs a second block cut to 5 bytes, and length 16
    // cuts the first. The s suffix keeps all 9 bytes of the password holding a zero; without it
    // the string would end after "pass".
    const Case cases[] = {
        {"password", "salt", 1, 20, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"},
        {"password", "salt", 2, 20, "ea600e44311f192490414fa62d3027f05da0c066"},
        {"password", "salt", 4096, 20, "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 25,
         "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
        {"pass\0word"s, "sa\0lt"s, 4096, 16, "56fa6aa75548099dcc37d7f03425e0c3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToHex(Pbkdf2HmacSha1(AsBytes(c.password), AsBytes(c.salt), c.iterations, c.length)), c.expected)
            << c.password << " x" << c.iterations;
}

TEST(HashTest, Pbkdf2HmacSha256KnownValuesAndMisuse) {
    // 32 bytes is exactly one SHA-256 block, so no second block is involved here.
    EXPECT_EQ(ToHex(Pbkdf2HmacSha256(AsBytes("password"), AsBytes("salt"), 1, 32)),
              "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b");
    EXPECT_EQ(ToHex(Pbkdf2HmacSha256(AsBytes("password"), AsBytes("salt"), 4096, 32)),
              "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a");
    // Zero iterations must throw instead of returning a key that was never stretched.
    EXPECT_THROW(Pbkdf2HmacSha1(AsBytes("p"), AsBytes("s"), 0, 20), std::invalid_argument);
}

}  // namespace
}  // namespace engine::crypto
