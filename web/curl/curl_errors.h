#pragma once
// libcurl's failures as the WinINet error codes that GetLastError would give.
#include <curl/curl.h>

#include "web/wininet.h"

namespace vq::curl_layer {

inline constexpr wininet::DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr wininet::DWORD ERROR_HTTP_HEADER_NOT_FOUND = 12150;

// easy is the handle that failed (for the certificate verdict and the socket error).
wininet::DWORD WinInetError(CURLcode code, CURL* easy);

}  // namespace vq::curl_layer
