// SPDX-License-Identifier: MIT
#pragma once
// What OpenSSL found wrong with the server's certificate chain, seen during the handshake itself.
// libcurl's own verdict (CURLINFO_SSL_VERIFYRESULT) is not always there: on some faults the
// handshake fails with a bare TLS error and the verdict is never read.
#include <curl/curl.h>
#include <openssl/ssl.h>

namespace vq::curl_layer {

struct PeerCheck {
  PeerCheck() = default;
  PeerCheck(const PeerCheck&) = delete;
  PeerCheck& operator=(const PeerCheck&) = delete;
  // Unhooks the context: a kept connection outlives the transfer, and a later handshake on it
  // (a renegotiation) must not reach this object.
  ~PeerCheck();

  long fault = 0;  // the first X509_V_ERR_* code found in the chain; 0 while there is none
  SSL_verify_cb innerCallback = nullptr;  // libcurl's own, if it set one; still asked first
  SSL_CTX* context = nullptr;             // the hooked context, held by a reference of ours
};

// Makes every TLS handshake of the handle record into check, which must outlive the handle's
// transfers. False when libcurl's TLS library offers no such hook (the check then stays 0).
bool WatchPeerCertificate(CURL* easy, PeerCheck& check);

}  // namespace vq::curl_layer
