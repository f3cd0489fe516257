// SPDX-License-Identifier: MIT
#pragma once
// The session's proxy list, read for plain-http requests only.
#include <optional>
#include <string>
#include <string_view>

namespace vq::curl_layer {

// The proxy for plain http out of a WinINet proxy list ("http=HOST:PORT", entries separated by
// blanks or ";"; an entry without "=" serves every scheme): "" for none, the proxy address as
// "http://HOST:PORT" for libcurl, or nullopt when the named proxy is no plain host and port.
std::optional<std::string> HttpProxyFromList(std::string_view list);

}  // namespace vq::curl_layer
