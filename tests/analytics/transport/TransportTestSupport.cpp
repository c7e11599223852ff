/*
 * Makes what the transport tests need from outside the client: a throwaway RSA key in a
 * password-protected PKCS#12 file, its public half in PEM, and a port on which nothing listens.
 * Each key file lives in its own temporary directory, which goes away with the object.
 */
#include "TransportTestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <stdexcept>

namespace transport_testing {

namespace {
// The caller owns the certificate. Subject and issuer are the same name, and signing comes last
// because the signature covers the fields set before it.
X509* SelfSigned(EVP_PKEY* key) {
    X509* cert = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("test"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    X509_sign(cert, key, EVP_sha256());
    return cert;
}
}  // namespace

TestKeyFile::TestKeyFile(const std::string& password) {
    dir_ = std::filesystem::temp_directory_path() /
           ("golf-transport-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir_);
    EVP_PKEY* key = EVP_RSA_gen(2048);
    if (!key) throw std::runtime_error("no RSA key");
    X509* cert = SelfSigned(key);
    PKCS12* p12 = PKCS12_create(password.c_str(), "test", key, cert, nullptr, 0, 0, 0, 0, 0);
    unsigned char* der = nullptr;
    int size = i2d_PKCS12(p12, &der);
    path_ = (dir_ / "key.p12").string();
    std::ofstream(path_, std::ios::binary).write(reinterpret_cast<const char*>(der), size);
    OPENSSL_free(der);
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(bio, key);
    char* data = nullptr;
    long length = BIO_get_mem_data(bio, &data);
    // data points into the BIO's own memory, so the text is copied before BIO_free.
    publicPem_.assign(data, static_cast<size_t>(length));
    BIO_free(bio);
    PKCS12_free(p12);
    X509_free(cert);
    EVP_PKEY_free(key);
}

TestKeyFile::~TestKeyFile() {
    std::error_code ignored;
    // The error_code overload reports a failed removal without throwing, which a destructor must
    // not do.
    std::filesystem::remove_all(dir_, ignored);
}

// Binding with port 0 lets the system pick a free one, and getsockname reads it back. The socket
// never listens and is closed before returning.
int ClosedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

}  // namespace transport_testing
