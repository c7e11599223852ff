/*
 * Tests RsaKey against keys that OpenSSL makes on the spot. For each test the fixture creates a
 * key pair, wraps it with a certificate in a password-protected PKCS#12 file and removes that file
 * afterwards. The tests load the file through RsaKey, then compare its signatures with OpenSSL's
 * own verification, or feed it wrong passwords and damaged input and expect an empty result.
 */
#include "engine/crypto/RsaKey.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <filesystem>
#include <fstream>

namespace engine::crypto {
namespace {

// Generates a fresh key and its self-signed certificate into a temporary PKCS#12 file,
// so no key material lives in the repository.
class RsaKeyTest : public ::testing::Test {
protected:
    static constexpr const char* kPassword = "test-pass";

    void SetUp() override {
        key_ = EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<size_t>(2048));
        ASSERT_NE(key_, nullptr);
        X509* cert = X509_new();
        // X.509 versions count from zero, so 2 means version 3.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert), 0);
        // Valid from now for 3600 seconds, ample for one test.
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key_);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("test"), -1, -1, 0);
        // Issuer equals subject, which together with signing by its own key makes the certificate
        // self-signed.
        X509_set_issuer_name(cert, name);
        ASSERT_GT(X509_sign(cert, key_, EVP_sha256()), 0);
        PKCS12* p12 = PKCS12_create(kPassword, "test", key_, cert, nullptr, 0, 0, 0, 0, 0);
        ASSERT_NE(p12, nullptr);
        // Starting from null makes i2d_PKCS12 allocate the buffer itself, which is why
        // OPENSSL_free releases it below.
        unsigned char* der = nullptr;
        int size = i2d_PKCS12(p12, &der);
        ASSERT_GT(size, 0);
        // The fixture's address in the name keeps fixtures alive at the same time in one process
        // apart.
        dir_ = std::filesystem::temp_directory_path() /
               ("rsa-key-test-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(dir_);
        path_ = (dir_ / "key.p12").string();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a test opens it.
        std::ofstream(path_, std::ios::binary).write(reinterpret_cast<const char*>(der), size);
        OPENSSL_free(der);
        PKCS12_free(p12);
        X509_free(cert);
    }
    void TearDown() override {
        // TearDown also runs after a fatal failure in SetUp; EVP_PKEY_free accepts the null left
        // by a failed key generation.
        EVP_PKEY_free(key_);
        std::filesystem::remove_all(dir_);
    }

    // Checks a signature with OpenSSL directly, independent of RsaKey.
    bool OpenSslVerifies(std::span<const std::uint8_t> data, std::span<const std::uint8_t> signature) {
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        // Filled in by EVP_DigestVerifyInit and owned by ctx, so it is not freed separately.
        EVP_PKEY_CTX* pctx = nullptr;
        // Each call must return exactly 1, as OpenSSL reports some errors as negative numbers,
        // which would otherwise count as true.
        bool ok = EVP_DigestVerifyInit(ctx, &pctx, EVP_sha256(), nullptr, key_) == 1 &&
                  EVP_PKEY_CTX_set_rsa_padding(pctx, RSA_PKCS1_PADDING) == 1 &&
                  EVP_DigestVerify(ctx, signature.data(), signature.size(), data.data(), data.size()) == 1;
        EVP_MD_CTX_free(ctx);
        return ok;
    }

    EVP_PKEY* key_ = nullptr;
    std::filesystem::path dir_;
    std::string path_;
};

TEST_F(RsaKeyTest, SignsWithPkcs1Sha256AndVerifies) {
    auto key = RsaKey::FromPkcs12File(path_, kPassword);
    ASSERT_TRUE(key) << key.ErrorMessage();
    ASSERT_TRUE(key->HasPrivateKey());
    const auto data = AsBytes("message to sign");
    Bytes signature = key->SignSha256(data);
    // A signature is as long as the modulus: 2048 / 8 = 256 bytes.
    EXPECT_EQ(signature.size(), 256u);
    EXPECT_TRUE(OpenSslVerifies(data, signature));
    // PKCS#1 v1.5 is deterministic: the same message signs the same way.
    EXPECT_EQ(key->SignSha256(data), signature);

    // Going through the public PEM drops the private half, so this key can verify but not sign.
    auto publicOnly = RsaKey::FromPublicPem(key->PublicPem());
    ASSERT_TRUE(publicOnly);
    EXPECT_FALSE(publicOnly->HasPrivateKey());
    EXPECT_TRUE(publicOnly->VerifySha256(data, signature));
    EXPECT_FALSE(publicOnly->VerifySha256(AsBytes("message to sigN"), signature));
    // One flipped bit keeps the length valid, so the refusal must come from the signature check
    // itself.
    signature[10] ^= 1;
    EXPECT_FALSE(key->VerifySha256(data, signature));
    EXPECT_THROW(publicOnly->SignSha256(data), std::logic_error);
}

TEST_F(RsaKeyTest, WrongPasswordMissingOrDamagedFileGiveNothing) {
    auto wrong = RsaKey::FromPkcs12File(path_, "not-the-password");
    ASSERT_FALSE(wrong);
    EXPECT_FALSE(wrong.ErrorMessage().empty());
    // The message may end up in a log, so it must not repeat the password.
    EXPECT_EQ(wrong.ErrorMessage().find("not-the-password"), std::string::npos);
    EXPECT_FALSE(RsaKey::FromPkcs12File((dir_ / "missing.p12").string(), kPassword));
    EXPECT_FALSE(RsaKey::FromPkcs12(AsBytes("not a key file"), kPassword));
    // The PEM frame is well formed, but its body decodes to three zero bytes, which are no key.
    EXPECT_FALSE(RsaKey::FromPublicPem("-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n"));
}

}  // namespace
}  // namespace engine::crypto
