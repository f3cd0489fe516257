#pragma once
// One WebPageAccess call whose by-reference parameters are each either supplied (holding a
// value before the call) or left out.
#include <cstdint>
#include <optional>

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

}  // namespace vq::recording
