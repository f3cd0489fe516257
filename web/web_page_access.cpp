// SPDX-License-Identifier: MIT
#include "web/web_page_access.h"

#include <string_view>

#include "web/cookie_merge.h"
#include "web/exchange_run.h"
#include "web/response_header_scan.h"
#include "web/wininet_entries.h"

namespace vq {

ByteBuffer WebPageAccess(const TextValue& Url, std::int32_t Method, const TextValue* PostText,
                         TextValue* Cookies, TextValue* ResponseCookies, TextValue* Headers,
                         TextValue* RedirectTarget, bool NoRedirect, ByteBuffer* PostBytes,
                         const TextValue* Proxy, TextValue* ResponseHeaders) {
  // Left-out by-reference parameters are fresh variables of this call.
  const TextValue noText;
  TextValue responseCookiesTemp, headersTemp, redirectTemp, responseHeadersTemp;
  ByteBuffer postBytesTemp;
  TextValue& responseCookies = ResponseCookies ? *ResponseCookies : responseCookiesTemp;
  TextValue& headers = Headers ? *Headers : headersTemp;
  TextValue& redirectTarget = RedirectTarget ? *RedirectTarget : redirectTemp;
  ByteBuffer& postBytes = PostBytes ? *PostBytes : postBytesTemp;
  TextValue& responseHeaders = ResponseHeaders ? *ResponseHeaders : responseHeadersTemp;

  const ExchangeInputs in{Url,       Method,     PostText ? *PostText : noText,
                          Cookies,   headers,    NoRedirect,
                          postBytes, &postBytes, Proxy,
                          0,         0};
  ByteBuffer body;
  ExchangeOutcome outcome;
  const auto collect = [&body](std::string_view bytes) {
    body.Append(bytes);
    return true;
  };
  if (!RunExchange(ActiveWinInetEntries(), in, ExchangeStyle{true}, collect, nullptr, outcome)) {
    return {};
  }

  responseHeaders = std::move(outcome.responseHeaders);
  ScanForPageAccess(responseHeaders, Cookies, responseCookies, redirectTarget);
  return body;
}

void ScanForPageAccess(std::string_view block, TextValue* cookies, TextValue& responseCookies,
                       TextValue& redirectTarget) {
  ScanResponseHeaders(block, responseCookies, redirectTarget);
  if (cookies) CookieMerge(*cookies, responseCookies);
  if (redirectTarget.empty()) redirectTarget = TextValue(block);
}

}  // namespace vq
