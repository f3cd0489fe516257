// SPDX-License-Identifier: MIT
#pragma once
// Where one hop of a request goes: scheme, host, port and the request target, and the text
// forms libcurl is given for them.
#include <optional>
#include <string>
#include <string_view>

namespace vq::curl_layer {

struct Endpoint {
  bool secure = false;
  std::string host;  // as given to the connection; IPv6 literals in brackets
  unsigned port = 0;
  std::string target;  // request target in origin form, exactly as it goes on the request line
};

// True when the object name holds a control character (a byte below 0x20, or 0x7f).
bool HasControlCharacter(std::string_view text);

// The object name as it goes on the request line: spaces as %20, "/" put in front when it does
// not start with one.
std::string RequestTarget(std::string_view objectName);

// "scheme://host:port/path" for libcurl (connection and cookie matching), built through CURLU.
// Empty when the host is not a plain host name or address: anything that would make libcurl
// read the text as more than a host ("@", "#", "?", "/", ":" outside brackets, blanks...).
std::string ConnectionUrl(const Endpoint& endpoint);

// The absolute form of the target, for a request through a proxy.
std::string AbsoluteTarget(const Endpoint& endpoint);

// The next hop of a redirect: location resolved against the hop that answered. Empty when the
// location is no usable http or https address.
std::optional<Endpoint> ResolveLocation(const Endpoint& from, std::string_view location);

// localhost, 127.0.0.0/8 and ::1: never reached through a proxy.
bool IsLoopbackHost(std::string_view host);

}  // namespace vq::curl_layer
