#pragma once
#include <string>

#include "engine/crypto/Bytes.h"
#include "framework/singletons/AssetSingleton.h"

namespace Shell::Tools::Encryption {

// The pass phrase every party shares ("ShellData/EncryptionSettings"). It is a setting,
// never a literal in code, so a build for another set of apps can change it without a
// code change.
class EncryptionSettings : public Velkor::Tools::AssetSingleton<EncryptionSettings> {
public:
    std::string passPhrase;

    void OnInit() override {}
};

// Turns a text into a self-contained encrypted text and back: base64 of salt (32 bytes),
// IV (32 bytes) and Rijndael-256 CBC cipher text with PKCS#7 padding, the key derived by
// PBKDF2-HMAC-SHA1 (1000 iterations) from the pass phrase and that salt. The format is
// shared with the maker's other apps, so it carries no integrity check of its own: a wrong
// pass phrase or damaged text shows only as a padding failure. Stateless; safe from any
// thread.
class VelkorEncryption {
public:
    static constexpr int Keysize = 256;
    static constexpr int DerivationIterations = 1000;

    // Both log a failure through the logging front end and then throw it on.
    static std::string Encrypt(const std::string& plainText);
    static std::string Decrypt(const std::string& cipherText);
    static engine::crypto::Bytes Generate256BitsOfRandomEntropy();

    // The pass phrase in use: the settings asset's, unless a test or tool set another.
    static const std::string& PassPhrase();
    static void SetPassPhrase(std::string passPhrase);
};

}  // namespace Shell::Tools::Encryption
