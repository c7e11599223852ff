#include "engine/crypto/RsaKey.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "tests/support/KeyFile.h"

namespace engine::crypto {
namespace {

// A fresh key and its self-signed certificate in a temporary PKCS#12 file per test.
class RsaKeyTest : public ::testing::Test {
protected:
    static constexpr const char* kPassword = "test-pass";

    void SetUp() override {
        file_ = std::make_unique<testsupport::Pkcs12KeyFile>(kPassword);
        key_ = file_->Key();
        dir_ = file_->Dir();
        path_ = file_->Path();
    }

    // Checks a signature with OpenSSL directly, independent of RsaKey.
    bool OpenSslVerifies(std::span<const std::uint8_t> data, std::span<const std::uint8_t> signature) {
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        EVP_PKEY_CTX* pctx = nullptr;
        bool ok = EVP_DigestVerifyInit(ctx, &pctx, EVP_sha256(), nullptr, key_) == 1 &&
                  EVP_PKEY_CTX_set_rsa_padding(pctx, RSA_PKCS1_PADDING) == 1 &&
                  EVP_DigestVerify(ctx, signature.data(), signature.size(), data.data(), data.size()) == 1;
        EVP_MD_CTX_free(ctx);
        return ok;
    }

    std::unique_ptr<testsupport::Pkcs12KeyFile> file_;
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
    EXPECT_EQ(signature.size(), 256u);
    EXPECT_TRUE(OpenSslVerifies(data, signature));
    // PKCS#1 v1.5 is deterministic: the same message signs the same way.
    EXPECT_EQ(key->SignSha256(data), signature);

    auto publicOnly = RsaKey::FromPublicPem(key->PublicPem());
    ASSERT_TRUE(publicOnly);
    EXPECT_FALSE(publicOnly->HasPrivateKey());
    EXPECT_TRUE(publicOnly->VerifySha256(data, signature));
    EXPECT_FALSE(publicOnly->VerifySha256(AsBytes("message to sigN"), signature));
    signature[10] ^= 1;
    EXPECT_FALSE(key->VerifySha256(data, signature));
    EXPECT_THROW(publicOnly->SignSha256(data), std::logic_error);
}

TEST_F(RsaKeyTest, WrongPasswordMissingOrDamagedFileGiveNothing) {
    auto wrong = RsaKey::FromPkcs12File(path_, "not-the-password");
    ASSERT_FALSE(wrong);
    EXPECT_FALSE(wrong.ErrorMessage().empty());
    EXPECT_EQ(wrong.ErrorMessage().find("not-the-password"), std::string::npos);
    EXPECT_FALSE(RsaKey::FromPkcs12File((dir_ / "missing.p12").string(), kPassword));
    EXPECT_FALSE(RsaKey::FromPkcs12(AsBytes("not a key file"), kPassword));
    EXPECT_FALSE(RsaKey::FromPublicPem("-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n"));
}

}  // namespace
}  // namespace engine::crypto
