// SPDX-License-Identifier: MIT
#include "web/curl/peer_check.h"

#include <openssl/x509.h>

namespace vq::curl_layer {
namespace {

int CheckIndex() {
  static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
  return index;
}

int OnVerify(int preverifyOk, X509_STORE_CTX* store) {
  const auto* ssl =
      static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
  auto* check =
      ssl ? static_cast<PeerCheck*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), CheckIndex()))
          : nullptr;
  if (check == nullptr) return preverifyOk;
  const int ok = check->innerCallback ? check->innerCallback(preverifyOk, store) : preverifyOk;
  if (!ok && check->fault == X509_V_OK) check->fault = X509_STORE_CTX_get_error(store);
  return ok;
}

// Called by libcurl once its own settings are on the context, just before the handshake.
CURLcode OnContext(CURL*, void* context, void* checkPtr) {
  auto* ctx = static_cast<SSL_CTX*>(context);
  auto* check = static_cast<PeerCheck*>(checkPtr);
  if (CheckIndex() < 0 || !SSL_CTX_set_ex_data(ctx, CheckIndex(), check)) return CURLE_OK;
  if (check->context != ctx) {
    if (check->context != nullptr) {
      SSL_CTX_set_ex_data(check->context, CheckIndex(), nullptr);
      SSL_CTX_free(check->context);
    }
    SSL_CTX_up_ref(ctx);
    check->context = ctx;
  }
  check->innerCallback = SSL_CTX_get_verify_callback(ctx);
  SSL_CTX_set_verify(ctx, SSL_CTX_get_verify_mode(ctx), &OnVerify);
  return CURLE_OK;
}

}  // namespace

PeerCheck::~PeerCheck() {
  if (context == nullptr) return;
  SSL_CTX_set_ex_data(context, CheckIndex(), nullptr);
  SSL_CTX_free(context);
}

bool WatchPeerCertificate(CURL* easy, PeerCheck& check) {
  return curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, &check) == CURLE_OK &&
         curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &OnContext) == CURLE_OK;
}

}  // namespace vq::curl_layer
