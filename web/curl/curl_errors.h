#pragma once
// libcurl's failures as the WinINet error codes that GetLastError would give.
#include <curl/curl.h>

#include "web/wininet.h"

namespace vq::curl_layer {

inline constexpr wininet::DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr wininet::DWORD ERROR_HTTP_HEADER_NOT_FOUND = 12150;
inline constexpr wininet::DWORD ERROR_INTERNET_SEC_INVALID_CERT = 12169;

// easy is the handle that failed (for the certificate verdict and the socket error); peerFault
// the first X509_V_ERR_* code that its handshake found in the server's chain, 0 for none.
wininet::DWORD WinInetError(CURLcode code, CURL* easy, long peerFault);

}  // namespace vq::curl_layer
