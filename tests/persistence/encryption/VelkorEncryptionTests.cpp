/*
 * Checks the raw Rijndael CBC cipher against libmcrypt, then the sealed text format built on it,
 * and then the texts that must be refused. McryptCbc serves as the second opinion for both the
 * cipher and the format, and BadlyPadded uses it to build a text whose only fault is its padding.
 * The pass phrase is state shared by all calls to VelkorEncryption, so a test that needs a certain
 * phrase sets it before it encrypts or decrypts. The end covers SharedData, which drops what is
 * written to it.
 */
#include "persistence/encryption/VelkorEncryption.h"

#include <gtest/gtest.h>
#include <mcrypt.h>

#include <set>
#include <string>
#include <vector>

#include "engine/crypto/Base64.h"
#include "engine/crypto/Hash.h"
#include "engine/crypto/Rijndael.h"
#include "engine/testing/Harness.h"
#include "persistence/shareddata/SharedData.h"

namespace Shell::Tools::Encryption {
namespace {

using engine::crypto::Bytes;

// The outside implementation: libmcrypt's rijndael-256 in CBC mode, which pads nothing,
// so the PKCS#7 padding is added here as the format defines it.
Bytes McryptCbc(const Bytes& key, const Bytes& iv, std::string plain) {
    // The pad is 1 to 32 bytes, never 0: a text of 31 bytes gets one byte of value 1, while 32
    // bytes get a whole extra block of value 32. The buffer is then a multiple of 32, as mcrypt
    // needs in this mode.
    const std::size_t pad = 32 - plain.size() % 32;
    plain.append(pad, static_cast<char>(pad));
    Bytes buffer(plain.begin(), plain.end());
    // The 256 in mcrypt's name is the block size in bits, not the key size, which goes to the init
    // call below. AES has a 16-byte block, so it could not stand in here.
    MCRYPT td = mcrypt_module_open(const_cast<char*>("rijndael-256"), nullptr, const_cast<char*>("cbc"), nullptr);
    EXPECT_TRUE(td != nullptr);
    EXPECT_EQ(mcrypt_enc_get_block_size(td), 32);
    Bytes ivCopy = iv;
    EXPECT_EQ(mcrypt_generic_init(td, const_cast<std::uint8_t*>(key.data()), static_cast<int>(key.size()),
                                  ivCopy.data()),
              0);
    EXPECT_EQ(mcrypt_generic(td, buffer.data(), static_cast<int>(buffer.size())), 0);
    mcrypt_generic_deinit(td);
    mcrypt_module_close(td);
    return buffer;
}

// Gives repeatable bytes, each 7 above the one before and wrapping at 256: with seed 77, byte 31
// is 77 + 217 = 294, stored as 38.
Bytes Pattern(std::size_t size, std::uint8_t seed) {
    Bytes out(size);
    for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<std::uint8_t>(seed + i * 7);
    return out;
}

class EncryptionTest : public ::testing::Test {
protected:
    engine::testing::Harness h;
};

TEST_F(EncryptionTest, TheCipherMatchesAnOutsideImplementation) {
    struct Case {
        std::size_t keyBytes;
        std::string plain;
    };
    // The lengths sit around the block edge: 0 and 31 bytes give one cipher block, 32 give two and
    // 64 give three. The last two cases shorten the key while the block stays at 32 bytes.
    const std::vector<Case> cases = {
        {32, ""},
        {32, std::string(31, 'a')},
        {32, std::string(32, 'b')},
        {32, "Grüße, 你好, a text of some length that spans several blocks of the cipher"},
        {16, "a 128-bit key under the 256-bit block"},
        {24, std::string(64, 'z')},
    };
    std::uint8_t seed = 1;
    for (const auto& c : cases) {
        const Bytes key = Pattern(c.keyBytes, seed++);
        const Bytes iv = Pattern(32, seed++);
        const Bytes ours = engine::crypto::RijndaelCbcEncrypt(key, iv, engine::crypto::AsBytes(c.plain), 32);
        EXPECT_EQ(ours, McryptCbc(key, iv, c.plain)) << c.keyBytes << " / " << c.plain.size();
        EXPECT_EQ(ours.size(), 32 * (c.plain.size() / 32 + 1));
    }
}

TEST_F(EncryptionTest, TextsRoundTripWithTheirOwnSaltAndSizes) {
    VelkorEncryption::SetPassPhrase("0123456789abcdefghijklmnopqrstuv");
    struct Case {
        std::string plain;
        std::size_t bytes;
    };
    // The sizes are 32 bytes of salt, 32 of IV and the padded text: 31 bytes give 96 in all, 32
    // bytes need a second block and give 128. The accented text counts by its 22 UTF-8 bytes, so
    // one block holds it.
    for (const auto& c : std::vector<Case>{{"", 96}, {std::string(31, 'x'), 96}, {std::string(32, 'y'), 128},
                                           {"ünïcødé ✓ 漢字", 96}}) {
        const std::string first = VelkorEncryption::Encrypt(c.plain);
        const std::string second = VelkorEncryption::Encrypt(c.plain);
        EXPECT_NE(first, second);
        EXPECT_EQ(engine::crypto::Base64Decode(first)->size(), c.bytes);
        EXPECT_EQ(VelkorEncryption::Decrypt(first), c.plain);
        EXPECT_EQ(VelkorEncryption::Decrypt(second), c.plain);
    }
    EXPECT_EQ(VelkorEncryption::Encrypt("").size(), 128u);
}

TEST_F(EncryptionTest, TheFormatIsSaltThenIvThenTheCipherUnderTheDerivedKey) {
    const std::string passPhrase = "shared-by-every-app-of-the-maker";
    VelkorEncryption::SetPassPhrase(passPhrase);
    const Bytes all = *engine::crypto::Base64Decode(VelkorEncryption::Encrypt("hello"));
    const Bytes salt(all.begin(), all.begin() + 32), iv(all.begin() + 32, all.begin() + 64);
    // The key is not in the text but is derived again from the phrase and the salt found in front.
    // A change to the 1000 rounds, the key length or the order of the parts would leave texts
    // sealed earlier unreadable, and this check would fail.
    const Bytes key = engine::crypto::Pbkdf2HmacSha1(engine::crypto::AsBytes(passPhrase), salt, 1000, 32);
    EXPECT_EQ(Bytes(all.begin() + 64, all.end()), McryptCbc(key, iv, "hello"));
}

// Raw mcrypt output of one block whose last byte is no valid pad length, under the key
// the pass phrase derives for `salt`.
std::string BadlyPadded(const std::string& passPhrase) {
    const Bytes salt = Pattern(32, 9), iv = Pattern(32, 77);
    const Bytes key = engine::crypto::Pbkdf2HmacSha1(engine::crypto::AsBytes(passPhrase), salt, 1000, 32);
    // 31 bytes padded by one 0x01 would be valid; 32 zero bytes plus the full pad block
    // minus its last block leaves one block ending in 0x00.
    Bytes block = McryptCbc(key, iv, std::string(32, '\0'));
    // A CBC block does not depend on the blocks after it, so the first still decrypts once the
    // second is cut off. It opens as 32 zero bytes, and 0 lies outside the pad range of 1 to 32.
    block.resize(32);
    Bytes all = salt;
    all.insert(all.end(), iv.begin(), iv.end());
    all.insert(all.end(), block.begin(), block.end());
    return engine::crypto::Base64Encode(all);
}

TEST_F(EncryptionTest, BadTextsFailLoudly) {
    const std::string passPhrase = "0123456789abcdefghijklmnopqrstuv";
    VelkorEncryption::SetPassPhrase(passPhrase);
    const std::string shortText = engine::crypto::Base64Encode(Bytes(63, 1));
    // The 33 bytes after salt and IV are not a whole number of blocks; the 63 bytes above do not
    // even fill salt and IV.
    const std::string ragged = engine::crypto::Base64Encode(Bytes(64 + 33, 1));
    for (const std::string& bad : {BadlyPadded(passPhrase), std::string("%%% not base64"), shortText, ragged}) {
        // Cleared for each text, or the error logged for an earlier one would satisfy the check
        // for a later one.
        h.ClearConsole();
        EXPECT_THROW(VelkorEncryption::Decrypt(bad), std::invalid_argument) << bad;
        EXPECT_TRUE(h.ConsoleHas("VelkorEncryption", engine::LogLevel::Error));
    }
}

TEST_F(EncryptionTest, AnotherPassPhraseNeverReadsTheText) {
    VelkorEncryption::SetPassPhrase("0123456789abcdefghijklmnopqrstuv");
    const std::string sealed = VelkorEncryption::Encrypt("secret value");
    VelkorEncryption::SetPassPhrase("vutsrqponmlkjihgfedcba9876543210");
    // Nearly always a padding failure; the format has no integrity check, so by chance
    // the padding can read as valid, and then the text is garbage, never the secret.
    try {
        EXPECT_NE(VelkorEncryption::Decrypt(sealed), "secret value");
    } catch (const std::invalid_argument&) {
        EXPECT_TRUE(h.ConsoleHas("padding", engine::LogLevel::Error));
    }
}

TEST_F(EncryptionTest, ThePassPhraseIsTheShippedSetting) {
    const std::string& shipped = VelkorEncryption::PassPhrase();
    EXPECT_EQ(shipped.size(), 32u);
    for (char c : shipped) EXPECT_TRUE(c > 32 && c < 127);
    EXPECT_EQ(VelkorEncryption::Decrypt(VelkorEncryption::Encrypt("x")), "x");
}

}  // namespace
}  // namespace Shell::Tools::Encryption

namespace Velkor::Services::ExternalServices::DevTools {
namespace {

TEST(SharedDataTest, WritesAreDroppedReadsFindNothingAndInitSpeaksOnce) {
    engine::testing::Harness h;
    SharedData::SetString("k", "v");
    SharedData::SetInt("n", 3);
    EXPECT_EQ(SharedData::GetString("k"), std::nullopt);
    EXPECT_EQ(SharedData::GetInt("n"), std::nullopt);
    EXPECT_EQ(SharedData::GetDouble("n"), std::nullopt);
    EXPECT_FALSE(h.ConsoleHas(SharedData::kSwitchedOff));

    SharedData::SetJSON("j", Velkor::Libs::JSON::JSON::Parse("{\"a\":1}"));
    EXPECT_EQ(SharedData::GetJSON("j"), nullptr);
    // Counts over both JSON calls: the set and the get together log the line once, not once each.
    int lines = 0;
    for (const auto& line : h.Console()) lines += line.text.find(SharedData::kSwitchedOff) != std::string::npos;
    EXPECT_EQ(lines, 1);
    EXPECT_FALSE(SharedData::CanShareData());
    EXPECT_EQ(SharedData::GetAndroidContextExternalFilesDir(), "");
}

}  // namespace
}  // namespace Velkor::Services::ExternalServices::DevTools
