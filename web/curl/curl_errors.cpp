// SPDX-License-Identifier: MIT
#include "web/curl/curl_errors.h"

#include <openssl/x509_vfy.h>

#include <cerrno>

namespace vq::curl_layer {

using namespace vq::wininet;

namespace {

// libcurl's verdict before it has read OpenSSL's, still there when its own host-name check,
// which runs first, failed.
constexpr long kVerdictNotRead = 1;

// verdict: an X509_V_ERR_* code; X509_V_OK when the chain verified and only the name was wrong.
DWORD CertificateError(long verdict) {
  switch (verdict) {
    case X509_V_OK:
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
      return ERROR_INTERNET_SEC_CERT_CN_INVALID;
    case X509_V_ERR_CERT_NOT_YET_VALID:
    case X509_V_ERR_CERT_HAS_EXPIRED:
      return ERROR_INTERNET_SEC_CERT_DATE_INVALID;
    // No trusted authority at the end of the chain.
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_CERT_UNTRUSTED:
    case X509_V_ERR_CERT_REJECTED:
      return ERROR_INTERNET_INVALID_CA;
    default:
      return ERROR_INTERNET_SEC_INVALID_CERT;
  }
}

// The handshake's own record comes first; libcurl's verdict stands in when there is none.
DWORD VerificationError(CURL* easy, long peerFault) {
  if (peerFault != X509_V_OK) return CertificateError(peerFault);
  long verdict = kVerdictNotRead;
  curl_easy_getinfo(easy, CURLINFO_SSL_VERIFYRESULT, &verdict);
  return CertificateError(verdict == kVerdictNotRead ? X509_V_OK : verdict);
}

DWORD BrokenConnectionError(CURL* easy) {
  long osError = 0;
  curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &osError);
  return osError == ECONNRESET ? ERROR_INTERNET_CONNECTION_RESET
                               : ERROR_INTERNET_CONNECTION_ABORTED;
}

}  // namespace

DWORD WinInetError(CURLcode code, CURL* easy, long peerFault) {
  switch (code) {
    case CURLE_OK:
      return 0;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT:
      return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT:
      return ERROR_INTERNET_TIMEOUT;
    case CURLE_PEER_FAILED_VERIFICATION:
      return VerificationError(easy, peerFault);
    case CURLE_SSL_CONNECT_ERROR:
      // Some faults of the chain (a signature that does not verify) end the handshake with a
      // bare TLS error.
      if (peerFault != X509_V_OK) return CertificateError(peerFault);
      return ERROR_INTERNET_SECURITY_CHANNEL_ERROR;
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_CRL_BADFILE:
      return ERROR_INTERNET_SECURITY_CHANNEL_ERROR;
    case CURLE_GOT_NOTHING:
      // The server ended the connection without a byte of an answer.
      return ERROR_INTERNET_CONNECTION_ABORTED;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_BAD_CONTENT_ENCODING:
      return ERROR_HTTP_INVALID_SERVER_RESPONSE;
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
      return BrokenConnectionError(easy);
    case CURLE_URL_MALFORMAT:
      return ERROR_INTERNET_INVALID_URL;
    case CURLE_OUT_OF_MEMORY:
      return ERROR_NOT_ENOUGH_MEMORY;
    default:
      return ERROR_INTERNET_INTERNAL_ERROR;
  }
}

}  // namespace vq::curl_layer
