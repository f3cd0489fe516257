// SPDX-License-Identifier: MIT
// Certificates made at test time, once per process: a test CA with a leaf for localhost,
// 127.0.0.1 and ::1, leaves of the same CA with one fault each, and a second, untrusted CA with
// the same kind of leaf.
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

// What is wrong with a leaf of the trusted CA; each one is a different finding for a client.
enum class LeafFault {
  kNone,
  kWrongName,     // names vq-other.invalid only
  kExpired,       // ended a day ago
  kNotYetValid,   // starts in a day
  kWrongPurpose,  // for client authentication only
  kBadSignature,  // names the trusted CA as issuer, signed by another key
  kAddressOnly,   // names IP:127.0.0.1 only, so that localhost on the same address is wrong
};

// The trusted CA (what CaFile() holds) with a leaf that has the fault, and the untrusted CA with
// a sound leaf; generated on first use.
const CertificateSet& TrustedCertificates(LeafFault fault = LeafFault::kNone);
const CertificateSet& UntrustedCertificates();

// A fresh set: a CA named caName and a leaf with SAN DNS:localhost, IP:127.0.0.1, IP:::1
// signed by it.
CertificateSet MakeCertificateSet(const std::string& caName);

// A server context that presents the leaf and the CA as its chain; shared, never freed.
SSL_CTX* ServerContext(const CertificateSet& set);

// The trusted CA's PEM file in a private temp directory, written once.
const std::string& TrustedCaFile();

}  // namespace vq::test
