#include "tests/support/test_certificates.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace vq::test {
namespace {

struct Deleter {
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
  void operator()(X509* p) const { X509_free(p); }
  void operator()(BIO* p) const { BIO_free(p); }
  void operator()(BIGNUM* p) const { BN_free(p); }
  void operator()(X509_EXTENSION* p) const { X509_EXTENSION_free(p); }
};
template <typename T>
using Owned = std::unique_ptr<T, Deleter>;

[[noreturn]] void Fail(const char* what) {
  char detail[256] = {};
  ERR_error_string_n(ERR_get_error(), detail, sizeof detail);
  throw std::runtime_error(std::string("test certificates: ") + what + ": " + detail);
}

void Check(int ok, const char* what) {
  if (ok <= 0) Fail(what);
}

// EC P-256 keys: generated in microseconds, accepted by every TLS stack we test against.
Owned<EVP_PKEY> MakeKey() {
  Owned<EVP_PKEY> key(EVP_EC_gen("P-256"));
  if (!key) Fail("key generation");
  return key;
}

void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  Owned<X509_EXTENSION> ext(X509V3_EXT_nconf_nid(nullptr, &ctx, nid, value));
  if (!ext) Fail("extension");
  Check(X509_add_ext(cert, ext.get(), -1), "add extension");
}

Owned<X509> MakeCertificate(const char* commonName, EVP_PKEY* key, X509* issuer,
                            EVP_PKEY* issuerKey, long days) {
  Owned<X509> cert(X509_new());
  if (!cert) Fail("certificate");
  Check(X509_set_version(cert.get(), 2), "version");
  Owned<BIGNUM> serial(BN_new());
  Check(BN_rand(serial.get(), 64, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY), "serial");
  if (!BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(cert.get()))) Fail("serial");
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), days * 24 * 3600);
  X509_NAME* name = X509_get_subject_name(cert.get());
  Check(X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("Vidquill tests"), -1, -1,
                                   0),
        "name");
  Check(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0),
        "name");
  X509* signer = issuer ? issuer : cert.get();
  Check(X509_set_issuer_name(cert.get(), X509_get_subject_name(signer)), "issuer");
  Check(X509_set_pubkey(cert.get(), key), "public key");
  if (issuer == nullptr) {
    AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    AddExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
  } else {
    AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature");
    AddExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
    AddExtension(cert.get(), signer, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
    AddExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    AddExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
  }
  Check(X509_sign(cert.get(), issuerKey, EVP_sha256()), "sign");
  return cert;
}

std::string BioText(BIO* bio) {
  char* data = nullptr;
  long size = BIO_get_mem_data(bio, &data);
  return std::string(data, static_cast<std::size_t>(size));
}

std::string CertPem(X509* cert) {
  Owned<BIO> bio(BIO_new(BIO_s_mem()));
  Check(PEM_write_bio_X509(bio.get(), cert), "write certificate");
  return BioText(bio.get());
}

std::string KeyPem(EVP_PKEY* key) {
  Owned<BIO> bio(BIO_new(BIO_s_mem()));
  Check(PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr),
        "write key");
  return BioText(bio.get());
}

Owned<X509> ReadCert(const std::string& pem) {
  Owned<BIO> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  Owned<X509> cert(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
  if (!cert) Fail("read certificate");
  return cert;
}

Owned<EVP_PKEY> ReadKey(const std::string& pem) {
  Owned<BIO> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  Owned<EVP_PKEY> key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
  if (!key) Fail("read key");
  return key;
}

std::filesystem::path* caDir = nullptr;

void RemoveCaDir() {
  std::error_code ignored;
  if (caDir) std::filesystem::remove_all(*caDir, ignored);
}

}  // namespace

CertificateSet MakeCertificateSet(const std::string& caName) {
  Owned<EVP_PKEY> caKey = MakeKey();
  Owned<X509> ca = MakeCertificate(caName.c_str(), caKey.get(), nullptr, caKey.get(), 3650);
  Owned<EVP_PKEY> leafKey = MakeKey();
  Owned<X509> leaf = MakeCertificate("localhost", leafKey.get(), ca.get(), caKey.get(), 825);
  return {CertPem(ca.get()), KeyPem(caKey.get()), CertPem(leaf.get()), KeyPem(leafKey.get())};
}

const CertificateSet& TrustedCertificates() {
  static const CertificateSet set = MakeCertificateSet("Vidquill Test CA");
  return set;
}

const CertificateSet& UntrustedCertificates() {
  static const CertificateSet set = MakeCertificateSet("Vidquill Unknown CA");
  return set;
}

SSL_CTX* ServerContext(const CertificateSet& set) {
  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  if (!ctx) Fail("context");
  Check(SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION), "protocol version");
  Owned<X509> leaf = ReadCert(set.leafPem);
  Owned<X509> ca = ReadCert(set.caPem);
  Owned<EVP_PKEY> key = ReadKey(set.leafKeyPem);
  Check(SSL_CTX_use_certificate(ctx, leaf.get()), "use certificate");
  Check(SSL_CTX_add1_chain_cert(ctx, ca.get()), "chain");
  Check(SSL_CTX_use_PrivateKey(ctx, key.get()), "use key");
  Check(SSL_CTX_check_private_key(ctx), "key match");
  SSL_CTX_set_mode(ctx, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  return ctx;
}

const std::string& TrustedCaFile() {
  static const std::string path = [] {
    std::string templ = (std::filesystem::temp_directory_path() / "vq-test-ca-XXXXXX").string();
    if (!mkdtemp(templ.data())) throw std::runtime_error("test certificates: mkdtemp failed");
    caDir = new std::filesystem::path(templ);
    std::atexit(RemoveCaDir);
    std::filesystem::path file = *caDir / "ca.pem";
    std::ofstream out(file, std::ios::binary);
    out << TrustedCertificates().caPem;
    out.close();
    if (!out) throw std::runtime_error("test certificates: cannot write " + file.string());
    return file.string();
  }();
  return path;
}

}  // namespace vq::test
