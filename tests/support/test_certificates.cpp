// SPDX-License-Identifier: MIT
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
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace vq::test {
namespace {

// Builds X.509 certificates and keys with OpenSSL and hands them around as PEM text, so a set can
// be kept and parsed again without sharing OpenSSL objects. A self-signed CA comes first, then a
// leaf whose shape depends on the wanted fault. The trusted CA lives in a function static, and
// each faulty leaf of it is made under a lock on first request and kept. A set can then become a
// TLS server context, and the trusted CA's PEM a file that is removed at normal exit.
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

// OpenSSL reports failure as 0 or a negative number, and X509_sign returns the signature's length,
// so any value above 0 counts as success.
void Check(int ok, const char* what) {
  if (ok <= 0) Fail(what);
}

// EC P-256 keys: generated in microseconds, accepted by every TLS stack we test against.
Owned<EVP_PKEY> MakeKey() {
  Owned<EVP_PKEY> key(EVP_EC_gen("P-256"));
  if (!key) Fail("key generation");
  return key;
}

// The context names both certificates because some values are computed from them: "hash" digests
// the subject's public key, and "keyid:always" copies the issuer's subject key identifier. So cert
// needs its key, and the issuer its identifier, before such a call.
void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  Owned<X509_EXTENSION> ext(X509V3_EXT_nconf_nid(nullptr, &ctx, nid, value));
  if (!ext) Fail("extension");
  Check(X509_add_ext(cert, ext.get(), -1), "add extension");
}

constexpr long kHour = 3600;
constexpr long kDay = 24 * kHour;

// Version, serial, validity (seconds from now), names and key; extensions and signature follow.
Owned<X509> NewCertificate(const char* commonName, EVP_PKEY* key, X509* issuer, long notBefore,
                           long notAfter) {
  Owned<X509> cert(X509_new());
  if (!cert) Fail("certificate");
  // The field counts from 0, so 2 means version 3, the one that allows extensions.
  Check(X509_set_version(cert.get(), 2), "version");
  Owned<BIGNUM> serial(BN_new());
  Check(BN_rand(serial.get(), 64, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY), "serial");
  if (!BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(cert.get()))) Fail("serial");
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), notBefore);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), notAfter);
  X509_NAME* name = X509_get_subject_name(cert.get());
  Check(X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("Vidquill tests"), -1, -1,
                                   0),
        "name");
  Check(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0),
        "name");
  // Without an issuer the certificate names itself, as a root does. The subject must be complete
  // by now, since the issuer field takes a copy of it as it stands.
  X509* signer = issuer ? issuer : cert.get();
  Check(X509_set_issuer_name(cert.get(), X509_get_subject_name(signer)), "issuer");
  Check(X509_set_pubkey(cert.get(), key), "public key");
  return cert;
}

Owned<X509> MakeCa(const char* commonName, EVP_PKEY* key) {
  Owned<X509> cert = NewCertificate(commonName, key, nullptr, -kHour, 3650 * kDay);
  AddExtension(cert.get(), cert.get(), NID_basic_constraints, "critical,CA:TRUE");
  AddExtension(cert.get(), cert.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
  AddExtension(cert.get(), cert.get(), NID_subject_key_identifier, "hash");
  // Signing comes last because the signature covers the extensions too; one added afterwards would
  // not match it.
  Check(X509_sign(cert.get(), key, EVP_sha256()), "sign");
  return cert;
}

struct LeafShape {
  const char* commonName = "localhost";
  const char* names = "DNS:localhost,IP:127.0.0.1,IP:::1";
  const char* purpose = "serverAuth";
  long notBefore = -kHour;
  long notAfter = 825 * kDay;
  bool foreignSignature = false;
};

// Starts from the sound defaults and changes just the fields that make the fault, so nothing else
// about the leaf differs.
LeafShape ShapeOf(LeafFault fault) {
  LeafShape shape;
  switch (fault) {
    case LeafFault::kNone:
      break;
    case LeafFault::kWrongName:
      shape.commonName = "vq-other.invalid";
      shape.names = "DNS:vq-other.invalid";
      break;
    case LeafFault::kExpired:
      // The start moves too: the default of an hour ago would lie after an end of a day ago.
      shape.notBefore = -30 * kDay;
      shape.notAfter = -kDay;
      break;
    case LeafFault::kNotYetValid:
      shape.notBefore = kDay;
      break;
    case LeafFault::kWrongPurpose:
      shape.purpose = "clientAuth";
      break;
    case LeafFault::kBadSignature:
      shape.foreignSignature = true;
      break;
    case LeafFault::kAddressOnly:
      // The common name changes as well: a client that falls back to it when no DNS name is listed
      // would otherwise still match localhost.
      shape.commonName = "127.0.0.1";
      shape.names = "IP:127.0.0.1";
      break;
  }
  return shape;
}

Owned<X509> MakeLeaf(const LeafShape& shape, EVP_PKEY* key, X509* ca, EVP_PKEY* caKey) {
  Owned<X509> cert = NewCertificate(shape.commonName, key, ca, shape.notBefore, shape.notAfter);
  AddExtension(cert.get(), ca, NID_basic_constraints, "critical,CA:FALSE");
  AddExtension(cert.get(), ca, NID_key_usage, "critical,digitalSignature");
  AddExtension(cert.get(), ca, NID_ext_key_usage, shape.purpose);
  AddExtension(cert.get(), ca, NID_subject_alt_name, shape.names);
  AddExtension(cert.get(), ca, NID_subject_key_identifier, "hash");
  AddExtension(cert.get(), ca, NID_authority_key_identifier, "keyid:always");
  // The throwaway key signs while the issuer name and authority key identifier still point to ca,
  // so a client finds the CA and the fault shows when it checks the signature.
  Owned<EVP_PKEY> foreignKey = shape.foreignSignature ? MakeKey() : nullptr;
  Check(X509_sign(cert.get(), foreignKey ? foreignKey.get() : caKey, EVP_sha256()), "sign");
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
  // No cipher and no passphrase: the key is written unencrypted, so ReadKey can load it without a
  // prompt.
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

// A raw pointer that is never deleted, so the path is still intact when the exit handler reads it,
// whatever order statics are destroyed in.
std::filesystem::path* caDir = nullptr;

void RemoveCaDir() {
  std::error_code ignored;
  if (caDir) std::filesystem::remove_all(*caDir, ignored);
}

}  // namespace

CertificateSet MakeCertificateSet(const std::string& caName) {
  Owned<EVP_PKEY> caKey = MakeKey();
  Owned<X509> ca = MakeCa(caName.c_str(), caKey.get());
  Owned<EVP_PKEY> leafKey = MakeKey();
  Owned<X509> leaf = MakeLeaf(LeafShape{}, leafKey.get(), ca.get(), caKey.get());
  return {CertPem(ca.get()), KeyPem(caKey.get()), CertPem(leaf.get()), KeyPem(leafKey.get())};
}

const CertificateSet& TrustedCertificates(LeafFault fault) {
  static const CertificateSet sound = MakeCertificateSet("Vidquill Test CA");
  if (fault == LeafFault::kNone) return sound;
  static std::mutex mu;
  static std::map<LeafFault, CertificateSet> faulty;
  std::lock_guard lock(mu);
  auto found = faulty.find(fault);
  if (found == faulty.end()) {
    // The CA is read back from the sound set, so a client that trusts that one CA also knows the
    // issuer of every faulty leaf.
    Owned<X509> ca = ReadCert(sound.caPem);
    Owned<EVP_PKEY> caKey = ReadKey(sound.caKeyPem);
    Owned<EVP_PKEY> leafKey = MakeKey();
    Owned<X509> leaf = MakeLeaf(ShapeOf(fault), leafKey.get(), ca.get(), caKey.get());
    // Map nodes stay put when others are inserted, so references returned earlier remain valid. If
    // making the leaf throws, nothing is stored and the next call tries again.
    found = faulty
                .emplace(fault, CertificateSet{sound.caPem, sound.caKeyPem, CertPem(leaf.get()),
                                               KeyPem(leafKey.get())})
                .first;
  }
  return found->second;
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
  // The context takes its own references, so the local owners may release theirs on return. The
  // leaf goes in first because SSL_CTX_add1_chain_cert extends the chain of the current
  // certificate.
  Check(SSL_CTX_use_certificate(ctx, leaf.get()), "use certificate");
  Check(SSL_CTX_add1_chain_cert(ctx, ca.get()), "chain");
  Check(SSL_CTX_use_PrivateKey(ctx, key.get()), "use key");
  Check(SSL_CTX_check_private_key(ctx), "key match");
  // Partial writes let SSL_write return once some of the data is out, and a retried write may pass
  // the same bytes from another address.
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
    // Closed before the check, so that an error in flushing the buffered text is caught as well.
    out.close();
    if (!out) throw std::runtime_error("test certificates: cannot write " + file.string());
    return file.string();
  }();
  return path;
}

}  // namespace vq::test
