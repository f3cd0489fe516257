// Certificates made at test time, once per process: a test CA with a leaf for localhost and
// 127.0.0.1, and a second, untrusted CA with the same kind of leaf.
#pragma once

#include <openssl/ssl.h>

#include <string>

namespace vq::test {

struct CertificateSet {
  std::string caPem;       // the signing CA's certificate
  std::string caKeyPem;    // its private key
  std::string leafPem;     // the server certificate
  std::string leafKeyPem;  // its private key
};

// The trusted set (its CA is what CaFile() holds) and the untrusted one; generated on first use.
const CertificateSet& TrustedCertificates();
const CertificateSet& UntrustedCertificates();

// A fresh set: a CA named caName and a leaf with SAN DNS:localhost, IP:127.0.0.1 signed by it.
CertificateSet MakeCertificateSet(const std::string& caName);

// A server context that presents the leaf and the CA as its chain; shared, never freed.
SSL_CTX* ServerContext(const CertificateSet& set);

// The trusted CA's PEM file in a private temp directory, written once.
const std::string& TrustedCaFile();

}  // namespace vq::test
