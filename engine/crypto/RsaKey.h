#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Result.h"
#include "engine/crypto/Bytes.h"

namespace engine::crypto {

// An RSA key pair (or a public key alone) for PKCS#1 v1.5 signatures over SHA-256.
class RsaKey {
public:
    ~RsaKey();
    RsaKey(RsaKey&&) noexcept;
    RsaKey& operator=(RsaKey&&) noexcept;

    // The private key of a password-protected PKCS#12 file. Fails when the file is missing,
    // the password is wrong or the file holds no RSA key, saying which, without ever
    // repeating the password.
    static Result<RsaKey> FromPkcs12File(const std::string& path, const std::string& password);
    static Result<RsaKey> FromPkcs12(std::span<const std::uint8_t> der, const std::string& password);
    // A public key in PEM ("BEGIN PUBLIC KEY"), for checking signatures only.
    static std::optional<RsaKey> FromPublicPem(std::string_view pem);

    bool HasPrivateKey() const { return hasPrivate_; }
    std::string PublicPem() const;
    // Throws std::logic_error on a public-only key.
    Bytes SignSha256(std::span<const std::uint8_t> data) const;
    bool VerifySha256(std::span<const std::uint8_t> data, std::span<const std::uint8_t> signature) const;

private:
    struct Handle;
    RsaKey(std::unique_ptr<Handle> handle, bool hasPrivate);
    std::unique_ptr<Handle> handle_;
    bool hasPrivate_ = false;
};

}  // namespace engine::crypto
