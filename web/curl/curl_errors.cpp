#include "web/curl/curl_errors.h"

#include <cerrno>

namespace vq::curl_layer {

using namespace vq::wininet;

namespace {

// OpenSSL's verdicts on a certificate's dates.
constexpr long kCertNotYetValid = 9;
constexpr long kCertHasExpired = 10;

DWORD CertificateError(CURL* easy) {
  long verdict = 0;
  curl_easy_getinfo(easy, CURLINFO_SSL_VERIFYRESULT, &verdict);
  if (verdict == kCertNotYetValid || verdict == kCertHasExpired)
    return ERROR_INTERNET_SEC_CERT_DATE_INVALID;
  // A chain that verified but does not name the host is libcurl's own finding.
  if (verdict == 0) return ERROR_INTERNET_SEC_CERT_CN_INVALID;
  return ERROR_INTERNET_INVALID_CA;
}

DWORD BrokenConnectionError(CURL* easy) {
  long osError = 0;
  curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &osError);
  return osError == ECONNRESET ? ERROR_INTERNET_CONNECTION_RESET
                               : ERROR_INTERNET_CONNECTION_ABORTED;
}

}  // namespace

DWORD WinInetError(CURLcode code, CURL* easy) {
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
      return CertificateError(easy);
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_CRL_BADFILE:
      return ERROR_INTERNET_SECURE_FAILURE;
    case CURLE_GOT_NOTHING:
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
