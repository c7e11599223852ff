/*
 * Loads RSA keys from PKCS#12 or PEM data, then signs or verifies SHA-256 signatures with them
 * through OpenSSL. Each loader parses into owning pointers and checks that the key is RSA before
 * it wraps it in a Handle. Signing depends on the private flag the loader sets; verifying works
 * with either kind of key. Load failures come back as an Error or an empty optional, while
 * failures in signing or PEM writing throw.
 */
#include "engine/crypto/RsaKey.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace engine::crypto {
namespace {

template <typename T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using PkeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using P12Ptr = std::unique_ptr<PKCS12, Deleter<PKCS12, PKCS12_free>>;
using X509Ptr = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;
using MdCtxPtr = std::unique_ptr<EVP_MD_CTX, Deleter<EVP_MD_CTX, EVP_MD_CTX_free>>;

// Frees the certificates as well as the stack; freeing the stack alone would leak them.
void CaStackFree(STACK_OF(X509) * stack) { sk_X509_pop_free(stack, X509_free); }

// OpenSSL's own queue of errors is dropped: the message says all the caller needs.
Error Failed(std::string text) {
    ERR_clear_error();
    return Error{std::move(text)};
}

}  // namespace

struct RsaKey::Handle {
    PkeyPtr key;
};

RsaKey::RsaKey(std::unique_ptr<Handle> handle, bool hasPrivate) : handle_(std::move(handle)), hasPrivate_(hasPrivate) {}
// The destructor and the moves are defined here because unique_ptr can destroy a Handle only where
// that type is complete. A moved-from key has a null handle and may only be destroyed or assigned
// to.
RsaKey::~RsaKey() = default;
RsaKey::RsaKey(RsaKey&&) noexcept = default;
RsaKey& RsaKey::operator=(RsaKey&&) noexcept = default;

Result<RsaKey> RsaKey::FromPkcs12File(const std::string& path, const std::string& password) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Failed("cannot read key file " + path);
    Bytes der((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return FromPkcs12(der, password);
}

Result<RsaKey> RsaKey::FromPkcs12(std::span<const std::uint8_t> der, const std::string& password) {
    // d2i_PKCS12 advances the pointer it is given, so it gets a copy.
    const unsigned char* cursor = der.data();
    P12Ptr p12(d2i_PKCS12(nullptr, &cursor, static_cast<long>(der.size())));
    if (!p12) return Failed("not a PKCS#12 file");
    EVP_PKEY* rawKey = nullptr;
    X509* rawCert = nullptr;
    STACK_OF(X509)* rawCa = nullptr;
    int ok = PKCS12_parse(p12.get(), password.c_str(), &rawKey, &rawCert, &rawCa);
    // The raw results get owners before ok is checked, so whichever were filled in are freed on
    // each return below.
    PkeyPtr key(rawKey);
    X509Ptr cert(rawCert);
    std::unique_ptr<STACK_OF(X509), decltype(&CaStackFree)> ca(rawCa, &CaStackFree);
    if (ok != 1) return Failed("wrong password or damaged PKCS#12 file");
    if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA) return Failed("PKCS#12 file holds no RSA private key");
    auto handle = std::make_unique<Handle>();
    handle->key = std::move(key);
    return RsaKey(std::move(handle), true);
}

std::optional<RsaKey> RsaKey::FromPublicPem(std::string_view pem) {
    BioPtr bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    PkeyPtr key(bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA) {
        ERR_clear_error();
        return std::nullopt;
    }
    auto handle = std::make_unique<Handle>();
    handle->key = std::move(key);
    return RsaKey(std::move(handle), false);
}

std::string RsaKey::PublicPem() const {
    BioPtr bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_PUBKEY(bio.get(), handle_->key.get()) != 1) throw std::runtime_error("PEM write failed");
    char* data = nullptr;
    // data points into the BIO's own buffer, so the string copies it before the BIO is freed.
    long size = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(size));
}

Bytes RsaKey::SignSha256(std::span<const std::uint8_t> data) const {
    if (!hasPrivate_) throw std::logic_error("signing needs a private key");
    MdCtxPtr ctx(EVP_MD_CTX_new());
    std::size_t size = 0;
    // RSA keys sign with PKCS#1 v1.5 padding unless told otherwise.
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, handle_->key.get()) != 1 ||
        EVP_DigestSign(ctx.get(), nullptr, &size, data.data(), data.size()) != 1)
        throw std::runtime_error("RSA signing failed");
    // The call with a null buffer gave only an upper bound, 256 bytes for a 2048-bit key. The
    // second call signs and sets the real length, to which the vector is then cut.
    Bytes signature(size);
    if (EVP_DigestSign(ctx.get(), signature.data(), &size, data.data(), data.size()) != 1)
        throw std::runtime_error("RSA signing failed");
    signature.resize(size);
    return signature;
}

bool RsaKey::VerifySha256(std::span<const std::uint8_t> data, std::span<const std::uint8_t> signature) const {
    MdCtxPtr ctx(EVP_MD_CTX_new());
    // EVP_DigestVerify gives 0 for a mismatch and can give a negative value for an error, so the
    // result is compared with 1; a plain truth test would accept errors.
    bool ok = ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, handle_->key.get()) == 1 &&
              EVP_DigestVerify(ctx.get(), signature.data(), signature.size(), data.data(), data.size()) == 1;
    ERR_clear_error();
    return ok;
}

}  // namespace engine::crypto
