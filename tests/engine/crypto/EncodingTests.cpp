/*
 * Checks the text encodings and random sources of the crypto code against fixed expectations.
 * Base64, UTF and CRC-32 are compared with known input and output pairs, while GUIDs and random
 * bytes, which have no fixed answer, are judged by their shape and by differing from call to call.
 * The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/crypto/Base64.h"
#include "engine/crypto/Crc32.h"
#include "engine/crypto/Guid.h"
#include "engine/crypto/Random.h"
#include "engine/crypto/Utf.h"

namespace engine::crypto {
namespace {

TEST(Base64Test, Rfc4648VectorsRoundTrip) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},          {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(Base64Encode(AsBytes(plain)), encoded) << plain;
        auto back = Base64Decode(encoded);
        // A fatal check, because the next line dereferences the result.
        ASSERT_TRUE(back) << encoded;
        EXPECT_EQ(AsText(*back), plain);
    }
}

TEST(Base64Test, LongInputHasNoLineBreaks) {
    Bytes data(300, 0xAB);
    std::string text = Base64Encode(data);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    // 300 bytes are 100 groups of three, and a group becomes four characters, so 400 leaves no
    // room for breaks or padding.
    EXPECT_EQ(text.size(), 400u);
}

TEST(Base64Test, MalformedInputIsRefused) {
    // Covers short or missing padding, foreign characters, the URL alphabet and a space. In "Zh=="
    // the h leaves a 1 in the bits past the single byte, where "Zg==" has zeros.
    for (const char* bad : {"Zg=", "Zg", "Z===", "Zm9v!A==", "Zh==", "-_8=", "Zm9v Zg=="})
        EXPECT_FALSE(Base64Decode(bad)) << bad;
}

TEST(Base64Test, UrlAlphabetWithAndWithoutPadding) {
    // These bits split into 62, 63 and 60; the first two are the values whose characters differ
    // between the alphabets.
    const Bytes bytes = {0xFB, 0xFF};
    EXPECT_EQ(Base64Encode(bytes), "+/8=");
    EXPECT_EQ(Base64UrlEncode(bytes), "-_8");
    EXPECT_EQ(Base64UrlEncode(bytes, true), "-_8=");
    for (const char* text : {"-_8", "-_8="}) {
        auto back = Base64UrlDecode(text);
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(*back, bytes);
    }
    EXPECT_FALSE(Base64UrlDecode("+/8="));
    EXPECT_FALSE(Base64UrlDecode("-_8=="));
}

TEST(UtfTest, SurrogatePairsBothWays) {
    const std::string utf8 = "a\xE2\x82\xAC\xF0\x9D\x84\x9E";  // a, euro sign, G clef
    // U+1D11E less 0x10000 is 0xD11E; its top bits 0x34 give 0xD834 and its low ten bits 0x11E
    // give 0xDD1E.
    const std::u16string utf16 = {u'a', 0x20AC, 0xD834, 0xDD1E};
    EXPECT_EQ(Utf8ToUtf16(utf8), utf16);
    EXPECT_EQ(Utf16ToUtf8(utf16), utf8);
}

TEST(UtfTest, MalformedInputBecomesReplacementCharacters) {
    // In these cases a rejected byte yields one U+FFFD each, so the four-byte input gives four.
    const std::pair<std::string, std::u16string> utf8Cases[] = {
        {"x\xC3", u"x\uFFFD"},                    // truncated sequence
        {"\xC0\xAFz", u"\uFFFD\uFFFDz"},          // overlong slash
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
    };
    for (const auto& [in, out] : utf8Cases) EXPECT_EQ(Utf8ToUtf16(in), out) << in;
    const std::u16string lone = {0xD800, u'x', 0xDC00};
    EXPECT_EQ(Utf16ToUtf8(lone), "\xEF\xBF\xBDx\xEF\xBF\xBD");
}

TEST(Crc32Test, ZlibValuesAsSignedInts) {
    EXPECT_EQ(Crc32(""), 0);
    EXPECT_EQ(Crc32("123456789"), static_cast<std::int32_t>(0xCBF43926u));
    // The same 32 bits as above, read as signed: 3421780262 - 4294967296.
    EXPECT_EQ(Crc32("123456789"), -873187034);
    EXPECT_EQ(Crc32("The quick brown fox jumps over the lazy dog"), 0x414FA339);
}

TEST(GuidTest, FormsAndUniqueness) {
    Guid g = Guid::New();
    std::string compact = g.ToCompact();
    std::string hyphenated = g.ToHyphenated();
    ASSERT_EQ(compact.size(), 32u);
    EXPECT_EQ(compact.find_first_not_of("0123456789abcdef"), std::string::npos);
    ASSERT_EQ(hyphenated.size(), 36u);
    for (std::size_t dash : {8u, 13u, 18u, 23u}) EXPECT_EQ(hyphenated[dash], '-') << hyphenated;
    std::string undashed = hyphenated;
    std::erase(undashed, '-');
    EXPECT_EQ(undashed, compact);
    EXPECT_EQ(hyphenated[14], '4');  // version 4
    EXPECT_NE(Guid::New().ToCompact(), compact);
}

TEST(RandomTest, BytesDifferBetweenCalls) {
    EXPECT_TRUE(RandomBytes(0).empty());
    EXPECT_NE(RandomBytes(32), RandomBytes(32));
    // A large request is filled to its end, not only as far as one read of the generator went.
    Bytes large = RandomBytes(1 << 22);
    ASSERT_EQ(large.size(), 1u << 22);
    // Random data holds about 4096 / 256 = 16 zero bytes here; an unfilled tail would hold 4096.
    std::size_t zeros = std::count(large.end() - 4096, large.end(), std::uint8_t{0});
    EXPECT_LT(zeros, 64u);
}

}  // namespace
}  // namespace engine::crypto
