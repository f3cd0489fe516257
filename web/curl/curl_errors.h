// SPDX-License-Identifier: MIT
#pragma once
// libcurl's failures as the WinINet error codes that GetLastError would give.
#include <curl/curl.h>

#include <cstddef>

#include "web/wininet.h"

namespace vq::curl_layer {

inline constexpr wininet::DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr wininet::DWORD ERROR_HTTP_HEADER_NOT_FOUND = 12150;
inline constexpr wininet::DWORD ERROR_INTERNET_SEC_INVALID_CERT = 12169;
// WinINet has no code for an answer whose header block is larger than it takes; this is the one
// Microsoft's other HTTP client gives for it, which WinINet leaves unused.
inline constexpr wininet::DWORD ERROR_HTTP_HEADER_SIZE_OVERFLOW = 12182;

// The largest header block the layer takes (below libcurl's own limit of 300 KiB, so that this
// one is met first), and the longest line, which is libcurl's.
inline constexpr std::size_t kMaxHeaderBlock = 256 * 1024;
inline constexpr std::size_t kMaxHeaderLine = CURL_MAX_HTTP_HEADER;

// easy is the handle that failed (for the certificate verdict and the socket error); peerFault
// the first X509_V_ERR_* code that its handshake found in the server's chain, 0 for none.
wininet::DWORD WinInetError(CURLcode code, CURL* easy, long peerFault);

}  // namespace vq::curl_layer
