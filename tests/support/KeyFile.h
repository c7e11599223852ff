#pragma once
#include <filesystem>
#include <string>

typedef struct evp_pkey_st EVP_PKEY;

namespace testsupport {

// A throw-away RSA key with a self-signed certificate in a password-protected PKCS#12 file,
// made when the test runs, so no key material lives in the repository.
class Pkcs12KeyFile {
public:
    explicit Pkcs12KeyFile(const std::string& password);
    ~Pkcs12KeyFile();
    Pkcs12KeyFile(const Pkcs12KeyFile&) = delete;
    Pkcs12KeyFile& operator=(const Pkcs12KeyFile&) = delete;

    const std::string& Path() const { return path_; }
    const std::filesystem::path& Dir() const { return dir_; }
    // The public half in PEM ("BEGIN PUBLIC KEY").
    const std::string& PublicPem() const { return publicPem_; }
    // The key itself, for checks made with OpenSSL directly.
    EVP_PKEY* Key() const { return key_; }

private:
    EVP_PKEY* key_ = nullptr;
    std::filesystem::path dir_;
    std::string path_;
    std::string publicPem_;
};

}  // namespace testsupport
