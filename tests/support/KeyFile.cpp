/*
 * Builds everything in the constructor: it generates the key, signs a certificate valid for one
 * hour, writes both to a PKCS#12 file in a fresh temporary directory, and copies the public half
 * out as PEM. The destructor frees the key and deletes the directory, so Path and Key are usable
 * only while the object lives.
 */
#include "KeyFile.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <stdexcept>

namespace testsupport {

Pkcs12KeyFile::Pkcs12KeyFile(const std::string& password) {
    key_ = EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<size_t>(2048));
    if (!key_) throw std::runtime_error("no RSA key");
    X509* cert = X509_new();
    // X.509 versions are stored from 0, so 2 means v3.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key_);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("test"), -1, -1, 0);
    // Issuer equals subject, which makes it self-issued; this must precede signing, because the
    // signature covers both names.
    X509_set_issuer_name(cert, name);
    X509_sign(cert, key_, EVP_sha256());
    PKCS12* p12 = PKCS12_create(password.c_str(), "test", key_, cert, nullptr, 0, 0, 0, 0, 0);
    unsigned char* der = nullptr;
    const int size = p12 ? i2d_PKCS12(p12, &der) : 0;
    dir_ = std::filesystem::temp_directory_path() /
           ("golf-key-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir_);
    path_ = (dir_ / "key.p12").string();
    std::ofstream(path_, std::ios::binary).write(reinterpret_cast<const char*>(der), size);
    OPENSSL_free(der);
    PKCS12_free(p12);
    X509_free(cert);
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(bio, key_);
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    // The bytes belong to the BIO, so they are copied before it is freed.
    publicPem_.assign(data, static_cast<size_t>(length));
    BIO_free(bio);
    if (size <= 0) throw std::runtime_error("no PKCS#12 file");
}

Pkcs12KeyFile::~Pkcs12KeyFile() {
    EVP_PKEY_free(key_);
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(dir_, ignored);
}

}  // namespace testsupport
