/*
 * Encrypts a text under a key derived from the pass phrase, and decrypts it again. Encrypt draws a
 * new salt and IV for each call and stores both in front of the cipher text, so Decrypt can cut
 * them out and derive the same key from the text and the pass phrase alone. Both directions run
 * inside Logged, so a missing pass phrase, bad input or a padding failure is logged and then
 * reaches the caller as an exception. The one shared state is the optional pass phrase override,
 * which wins over the settings asset.
 */
#include "persistence/encryption/VelkorEncryption.h"

#include <optional>
#include <stdexcept>

#include "engine/core/Statics.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/Hash.h"
#include "engine/crypto/Random.h"
#include "engine/crypto/Rijndael.h"
#include "engine/reflect/Reflect.h"
#include "framework/logging/ShellLog.h"

namespace Shell::Tools::Encryption {

namespace {
// 256 / 8 = 32 bytes, used alike for salt, IV, key and cipher block, so changing Keysize changes
// the stored layout and makes existing texts unreadable.
constexpr std::size_t kBytes = VelkorEncryption::Keysize / 8;

const auto reg = engine::reflect::Register<EncryptionSettings, engine::Asset>(
                     "Shell.Tools.Encryption.EncryptionSettings")
                     .Field("passPhrase", &EncryptionSettings::passPhrase);

std::optional<std::string>& Override() {
    static std::optional<std::string> passPhrase;
    return passPhrase;
}
const engine::StaticReset reset_([] { Override().reset(); });

engine::crypto::Bytes DeriveKey(std::span<const std::uint8_t> salt) {
    const std::string& passPhrase = VelkorEncryption::PassPhrase();
    if (passPhrase.empty()) throw std::runtime_error("VelkorEncryption: no pass phrase is set");
    return engine::crypto::Pbkdf2HmacSha1(engine::crypto::AsBytes(passPhrase), salt,
                                          VelkorEncryption::DerivationIterations, kBytes);
}

// Runs `step`, logging a failure before passing it on unchanged.
template <class F>
std::string Logged(F step) {
    try {
        return step();
    } catch (const std::exception& error) {
        Velkor::Tools::ShellLog::LogError(error);
        // A bare throw passes on the original exception object; throwing `error` would slice it to
        // std::exception and lose its type and message.
        throw;
    }
}
}  // namespace

const std::string& VelkorEncryption::PassPhrase() {
    if (Override()) return *Override();
    // Static because the function returns a reference, which must outlive the call.
    static const std::string none;
    const EncryptionSettings* settings = EncryptionSettings::Instance();
    return settings ? settings->passPhrase : none;
}

void VelkorEncryption::SetPassPhrase(std::string passPhrase) { Override() = std::move(passPhrase); }

engine::crypto::Bytes VelkorEncryption::Generate256BitsOfRandomEntropy() { return engine::crypto::RandomBytes(kBytes); }

std::string VelkorEncryption::Encrypt(const std::string& plainText) {
    return Logged([&] {
        const auto salt = Generate256BitsOfRandomEntropy();
        const auto iv = Generate256BitsOfRandomEntropy();
        const auto key = DeriveKey(salt);
        const auto cipher = engine::crypto::RijndaelCbcEncrypt(key, iv, engine::crypto::AsBytes(plainText), kBytes);
        engine::crypto::Bytes all;
        all.reserve(salt.size() + iv.size() + cipher.size());
        // Decrypt cuts by position, so the order salt, IV, cipher text is fixed.
        all.insert(all.end(), salt.begin(), salt.end());
        all.insert(all.end(), iv.begin(), iv.end());
        all.insert(all.end(), cipher.begin(), cipher.end());
        return engine::crypto::Base64Encode(all);
    });
}

std::string VelkorEncryption::Decrypt(const std::string& cipherText) {
    return Logged([&] {
        const auto all = engine::crypto::Base64Decode(cipherText);
        if (!all) throw std::invalid_argument("VelkorEncryption: the text is not base64");
        // Salt, IV and at least one block make 96 bytes the minimum, since padding gives even an
        // empty text a block. A decoded size of 100 fails too: 100 - 64 = 36 is not a multiple of
        // 32.
        if (all->size() < 3 * kBytes || (all->size() - 2 * kBytes) % kBytes != 0)
            throw std::invalid_argument("VelkorEncryption: the text is too short or not whole blocks");
        std::span<const std::uint8_t> bytes(*all);
        const auto key = DeriveKey(bytes.subspan(0, kBytes));
        auto plain = engine::crypto::RijndaelCbcDecrypt(key, bytes.subspan(kBytes, kBytes), bytes.subspan(2 * kBytes),
                                                        kBytes);
        if (!plain) throw std::invalid_argument("VelkorEncryption: padding is invalid and cannot be removed");
        return engine::crypto::AsText(*plain);
    });
}

}  // namespace Shell::Tools::Encryption
