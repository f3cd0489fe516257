#include "web/web_page_access.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "text/text_between.h"
#include "text/text_ops.h"
#include "web/cookie_merge.h"
#include "web/response_header_scan.h"
#include "web/url.h"
#include "web/wininet.h"
#include "web/wininet_entries.h"

namespace vq {

const char* const DefaultUserAgent =
    "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1; KESTA; .NET CLR 2.0.50727; .NET CLR "
    "3.0.04506.648; .NET CLR 3.5.21022)";

namespace {

using namespace wininet;

constexpr DWORD kReadChunk = 1024;
constexpr DWORD kHeaderBufferSize = 5000;
// A platform that keeps asking for more is not believed forever.
constexpr int kHeaderRequeries = 3;

// Url travels into the Referer line and onto the request line: a line break in it would
// split or forge header lines.
bool BreaksLines(std::string_view url) { return url.find_first_of("\r\n") != url.npos; }

TextValue AgentText(const TextValue& headers) {
  if (FindText(headers, "User-Agent:", 1, true) == -1) return DefaultUserAgent;
  TextValue agent = TrimSpaces(TextBetween(headers, "User-Agent:", "\r\n"));
  if (agent.empty()) agent = HeaderValue(headers);
  return agent;
}

DWORD RequestFlags(const TextValue& url, bool cookiesSupplied, bool noRedirect) {
  DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NEED_FILE;
  if (cookiesSupplied) flags |= INTERNET_FLAG_NO_COOKIES;
  if (noRedirect) flags |= INTERNET_FLAG_NO_AUTO_REDIRECT;
  flags |= ToLowerCase(TextLeft(url, 5)) == "https" ? INTERNET_FLAG_SECURE
                                                    : INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS;
  return flags;
}

void AppendDefaultHeaders(TextValue& headers, const TextValue& url, const TextValue& cookies) {
  if (FindText(headers, "Referer:") == -1) {
    headers = ConcatTexts({headers, headers.empty() ? "Referer: " : "\r\nReferer: ", url});
  }
  if (FindText(headers, "Accept:") == -1) headers = ConcatTexts({headers, "\r\nAccept: */*"});
  if (FindText(headers, "Accept-Language:") == -1) {
    headers = ConcatTexts({headers, "\r\nAccept-Language: zh-cn"});
  }
  if (FindText(headers, "Content-Type:") == -1) {
    headers = ConcatTexts({headers, "\r\nContent-Type: application/x-www-form-urlencoded"});
  }
  if (!cookies.empty()) headers = ConcatTexts({headers, "\r\nCookie: ", cookies});
}

ByteBuffer ReadBody(const WinInetEntries& api, HINTERNET request) {
  ByteBuffer body;
  for (;;) {
    char chunk[kReadChunk] = {};
    DWORD count = 0;
    api.InternetReadFile(request, chunk, kReadChunk, &count);
    if (count == 0) break;
    body.Append(chunk, std::min(count, kReadChunk));
  }
  return body;
}

// The raw header block into the primed buffer. When the platform says the block does not fit,
// it is asked again with the size it names, so a large block comes back whole; when nothing
// comes back at all, the 5000 spaces stay.
void QueryHeaderBlock(const WinInetEntries& api, HINTERNET request, TextValue& block) {
  block = SpaceText(kHeaderBufferSize);
  DWORD length = kHeaderBufferSize;
  BOOL ok =
      api.HttpQueryInfoA(request, HTTP_QUERY_RAW_HEADERS_CRLF, block.data(), &length, nullptr);
  for (int attempt = 0; !ok && length > block.size() && attempt < kHeaderRequeries; ++attempt) {
    TextValue larger = SpaceText(static_cast<std::int32_t>(length));
    if (larger.size() != length) break;
    ok = api.HttpQueryInfoA(request, HTTP_QUERY_RAW_HEADERS_CRLF, larger.data(), &length, nullptr);
    if (ok) block = std::move(larger);
  }
  block.resize(std::min(block.find('\0'), block.size()));
}

}  // namespace

ByteBuffer WebPageAccess(const TextValue& Url, std::int32_t Method, const TextValue* PostText,
                         TextValue* Cookies, TextValue* ResponseCookies, TextValue* Headers,
                         TextValue* RedirectTarget, bool NoRedirect, ByteBuffer* PostBytes,
                         const TextValue* Proxy, TextValue* ResponseHeaders) {
  if (BreaksLines(Url)) return {};

  // Left-out by-reference parameters are fresh variables of this call.
  const TextValue noText;
  TextValue cookiesTemp, responseCookiesTemp, headersTemp, redirectTemp, responseHeadersTemp;
  ByteBuffer postBytesTemp;
  const bool cookiesSupplied = Cookies != nullptr;
  const TextValue& postText = PostText ? *PostText : noText;
  TextValue& cookies = Cookies ? *Cookies : cookiesTemp;
  TextValue& responseCookies = ResponseCookies ? *ResponseCookies : responseCookiesTemp;
  TextValue& headers = Headers ? *Headers : headersTemp;
  TextValue& redirectTarget = RedirectTarget ? *RedirectTarget : redirectTemp;
  ByteBuffer& postBytes = PostBytes ? *PostBytes : postBytesTemp;
  TextValue& responseHeaders = ResponseHeaders ? *ResponseHeaders : responseHeadersTemp;

  const WinInetEntries& api = ActiveWinInetEntries();

  const char* const verb = Method == 1 ? "POST" : "GET";
  const TextValue agent = AgentText(headers);

  HINTERNET session = nullptr;
  if (Proxy == nullptr) {
    session = api.InternetOpenA(agent.c_str(), INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
  } else {
    const TextValue proxyList = ConcatTexts({"http=", *Proxy});
    session = api.InternetOpenA(agent.c_str(), INTERNET_OPEN_TYPE_PROXY, proxyList.c_str(), "", 0);
  }
  if (session == nullptr) return {};

  const TextValue host = UrlHost(Url);
  const std::int32_t port = UrlPort(Url);
  // A port outside 0..65535 is not connected to at all: cut to 16 bits, it names another one.
  HINTERNET connection =
      IsPortInRange(port)
          ? api.InternetConnectA(session, host.c_str(), static_cast<INTERNET_PORT>(port), nullptr,
                                 nullptr, INTERNET_SERVICE_HTTP, 0, 0)
          : nullptr;
  if (connection == nullptr) {
    api.InternetCloseHandle(session);
    return {};
  }

  const TextValue path = UrlObjectName(Url);
  const DWORD flags = RequestFlags(Url, cookiesSupplied, NoRedirect);
  HINTERNET request =
      api.HttpOpenRequestA(connection, verb, path.c_str(), "HTTP/1.1", nullptr, nullptr, flags, 0);
  if (request == nullptr) {
    api.InternetCloseHandle(connection);
    api.InternetCloseHandle(session);
    return {};
  }

  AppendDefaultHeaders(headers, Url, cookies);
  const auto headerLength = static_cast<DWORD>(headers.size());
  if (Method == 0) {
    api.HttpSendRequestA_Text(request, headers.c_str(), headerLength, "", 0);
  } else {
    if (postBytes.empty()) postBytes = TextToBytes(postText);
    api.HttpSendRequestA(request, headers.c_str(), headerLength,
                         postBytes.empty() ? nullptr : postBytes.data(),
                         static_cast<DWORD>(postBytes.size()));
  }

  ByteBuffer body = ReadBody(api, request);
  QueryHeaderBlock(api, request, responseHeaders);

  api.InternetCloseHandle(request);
  api.InternetCloseHandle(connection);
  api.InternetCloseHandle(session);

  ScanResponseHeaders(responseHeaders, responseCookies, redirectTarget);
  if (cookiesSupplied) CookieMerge(cookies, responseCookies);
  if (redirectTarget.empty()) redirectTarget = responseHeaders;
  return body;
}

}  // namespace vq
