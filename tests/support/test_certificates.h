// Certificates made at test time, once per process: a test CA with a leaf for localhost and
// 127.0.0.1, and a second, untrusted CA with the same kind of leaf.
#pragma once

#include <openssl/ssl.h>

#include <string>

namespace vq::test {

struct CertificateSet {
  std::string ca_pem;        // the signing CA's certificate
  std::string ca_key_pem;    // its private key
  std::string leaf_pem;      // the server certificate
  std::string leaf_key_pem;  // its private key
};

// The trusted set (its CA is what CaFile() holds) and the untrusted one; generated on first use.
const CertificateSet& TrustedCertificates();
const CertificateSet& UntrustedCertificates();

// A fresh set: a CA named ca_name and a leaf with SAN DNS:localhost, IP:127.0.0.1 signed by it.
CertificateSet MakeCertificateSet(const std::string& ca_name);

// A server context that presents the leaf and the CA as its chain; shared, never freed.
SSL_CTX* ServerContext(const CertificateSet& set);

// The trusted CA's PEM file in a private temp directory, written once.
const std::string& TrustedCaFile();

}  // namespace vq::test
