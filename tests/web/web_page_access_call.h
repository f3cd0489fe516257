// SPDX-License-Identifier: MIT
#pragma once
// One WebPageAccess call whose by-reference parameters are each either supplied (holding a
// value before the call) or left out.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "web/web_page_access.h"

namespace vq::recording {

struct Params {
  std::int32_t method = 0;
  std::optional<TextValue> postText;
  std::optional<TextValue> cookies;
  std::optional<TextValue> responseCookies;
  std::optional<TextValue> headers;
  std::optional<TextValue> redirectTarget;
  bool noRedirect = false;
  std::optional<ByteBuffer> postBytes;
  std::optional<TextValue> proxy;
  std::optional<TextValue> responseHeaders;
};

template <typename T>
T* Ptr(std::optional<T>& value) {
  return value ? &*value : nullptr;
}

inline ByteBuffer Call(const TextValue& url, Params& p) {
  return WebPageAccess(url, p.method, Ptr(p.postText), Ptr(p.cookies), Ptr(p.responseCookies),
                       Ptr(p.headers), Ptr(p.redirectTarget), p.noRedirect, Ptr(p.postBytes),
                       Ptr(p.proxy), Ptr(p.responseHeaders));
}

// The outputs supplied empty, so that every one of them can be read after the call.
inline Params WithOutputs() {
  Params p;
  p.responseCookies.emplace();
  p.headers.emplace();
  p.redirectTarget.emplace();
  p.postBytes.emplace();
  p.responseHeaders.emplace();
  return p;
}

// A request body as the caller hands it, and the verb and body that then go out.
struct BodyCase {
  const char* name;
  std::int32_t method;
  std::optional<TextValue> postText;
  std::optional<ByteBuffer> postBytes;  // nullopt: left as the Params had it
  const char* verb;
  std::string body;
};

inline Params SendingBody(const BodyCase& c, Params p) {
  p.method = c.method;
  p.postText = c.postText;
  if (c.postBytes) p.postBytes = c.postBytes;
  return p;
}

// The bodies that the wire tests of both platforms send.
inline std::vector<BodyCase> WireBodyCases() {
  const std::string bytes("\0\x01\xff\r\n", 5);
  return {
      {"text", 1, TextValue("a=1&b=\xd6\xd0"), std::nullopt, "POST", "a=1&b=\xd6\xd0"},
      {"bytes", 1, TextValue("ignored"), ByteBuffer(bytes), "POST", bytes},
      {"zero bytes", 1, std::nullopt, std::nullopt, "POST", ""},
      {"GET with a body", 2, TextValue("q=1"), std::nullopt, "GET", "q=1"},
  };
}

}  // namespace vq::recording
