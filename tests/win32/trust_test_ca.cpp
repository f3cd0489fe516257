// SPDX-License-Identifier: MIT
// vq-trust-test-ca CA.pem: makes the HTTPS test server's CA a trusted root of the current Wine
// prefix (private to the test build), so that Wine's WinINet trusts the server as the Linux layer
// does through its test hook. (The script clears the user's roots of the prefix first, which hold
// nothing but an earlier run's CA: this platform's deletion from the store does not stick.) Run
// in a process of its own before the tests: the platform reads the root store once per process.
#include <windows.h>
// after windows.h, which it needs
#include <wincrypt.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

int Fail(const char* what) {
  std::fprintf(stderr, "vq-trust-test-ca: %s (error %lu)\n", what, GetLastError());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: vq-trust-test-ca CA.pem\n", stderr);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream pem;
  pem << in.rdbuf();
  const std::string text = pem.str();
  DWORD size = 0;
  if (text.empty() || !CryptStringToBinaryA(text.c_str(), 0, CRYPT_STRING_BASE64HEADER, nullptr,
                                            &size, nullptr, nullptr)) {
    return Fail("cannot read the CA file");
  }
  std::string der(size, '\0');
  CryptStringToBinaryA(text.c_str(), 0, CRYPT_STRING_BASE64HEADER,
                       reinterpret_cast<BYTE*>(der.data()), &size, nullptr, nullptr);

  HCERTSTORE store =
      CertOpenStore(CERT_STORE_PROV_SYSTEM_A, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, "Root");
  if (store == nullptr) return Fail("cannot open the root store");
  if (!CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING,
                                        reinterpret_cast<const BYTE*>(der.data()), size,
                                        CERT_STORE_ADD_REPLACE_EXISTING, nullptr)) {
    CertCloseStore(store, 0);
    return Fail("cannot add the CA");
  }
  CertCloseStore(store, 0);
  return 0;
}
