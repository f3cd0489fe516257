// SPDX-License-Identifier: MIT
#include "web/exchange_run.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

#include "text/ascii_case.h"
#include "text/text_between.h"
#include "text/text_ops.h"
#include "web/default_user_agent.h"
#include "web/request_watchdog.h"
#include "web/response_header_scan.h"
#include "web/url.h"
#include "web/wininet.h"

namespace vq {
namespace {

using namespace wininet;

constexpr DWORD kPageReadChunk = 1024;
constexpr DWORD kBlockSize = 64 * 1024;
constexpr DWORD kMinLowSpeedRead = 64;
constexpr DWORD kHeaderBufferSize = 5000;
constexpr DWORD kAddressBufferSize = 2048;
// A platform that keeps asking for more is not believed forever.
constexpr int kRequeries = 3;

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

void AppendDefaultHeaders(TextValue& headers, const TextValue& url, const TextValue* cookies) {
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
  if (cookies && !cookies->empty()) headers = ConcatTexts({headers, "\r\nCookie: ", *cookies});
}

// The raw header block into a buffer primed with 5000 spaces. When the platform says the block
// does not fit, it is asked again with the size it names, so a large block comes back whole;
// when nothing comes back at all, the spaces stay.
bool QueryHeaderBlock(const WinInetEntries& api, HINTERNET request, TextValue& block) {
  block = SpaceText(kHeaderBufferSize);
  DWORD length = kHeaderBufferSize;
  BOOL ok =
      api.HttpQueryInfoA(request, HTTP_QUERY_RAW_HEADERS_CRLF, block.data(), &length, nullptr);
  for (int attempt = 0; !ok && length > block.size() && attempt < kRequeries; ++attempt) {
    TextValue larger = SpaceText(static_cast<std::int32_t>(length));
    if (larger.size() != length) break;
    ok = api.HttpQueryInfoA(request, HTTP_QUERY_RAW_HEADERS_CRLF, larger.data(), &length, nullptr);
    if (ok) block = std::move(larger);
  }
  block.resize(std::min(block.find('\0'), block.size()));
  return ok != 0;
}

std::uint32_t QueryStatus(const WinInetEntries& api, HINTERNET request) {
  DWORD status = 0;
  DWORD length = sizeof status;
  const BOOL ok = api.HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER,
                                     &status, &length, nullptr);
  return ok ? static_cast<std::uint32_t>(status) : 0;
}

std::string QueryAddress(const WinInetEntries& api, HINTERNET request) {
  if (api.InternetQueryOptionA == nullptr) return {};
  std::string address(kAddressBufferSize, '\0');
  DWORD length = kAddressBufferSize;
  BOOL ok = api.InternetQueryOptionA(request, INTERNET_OPTION_URL, address.data(), &length);
  for (int attempt = 0; !ok && length > address.size() && attempt < kRequeries; ++attempt) {
    address.assign(length, '\0');
    ok = api.InternetQueryOptionA(request, INTERNET_OPTION_URL, address.data(), &length);
  }
  if (!ok) return {};
  address.resize(std::min(address.find('\0'), address.size()));
  return address;
}

// The length a response states for its body; none for a chunked body, for statuses that carry
// no body, or when the value is not a plain number.
std::optional<std::uint64_t> StatedLength(std::string_view block, std::uint32_t status) {
  if (status == 204 || status == 304 || (status >= 100 && status < 200)) return std::nullopt;
  std::optional<std::uint64_t> length;
  bool stated = true;  // no Transfer-Encoding, and the lengths plain numbers that agree
  ForEachHeaderField(block, [&](std::string_view name, std::string_view value) {
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
      value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
    if (EqualsIgnoringAsciiCase(name, "Transfer-Encoding")) return stated = false;
    if (!EqualsIgnoringAsciiCase(name, "Content-Length")) return true;
    if (value.empty() || value.size() > 19 ||
        value.find_first_not_of("0123456789") != std::string_view::npos)
      return stated = false;
    std::uint64_t number = 0;
    for (const char c : value) number = number * 10 + static_cast<std::uint64_t>(c - '0');
    if (length && *length != number) return stated = false;
    length = number;
    return true;
  });
  return stated ? length : std::nullopt;
}

// WebPageAccess's reads: a fresh zeroed 1024-byte buffer each time; only a count of 0 ends them.
void ReadPageChunks(const WinInetEntries& api, HINTERNET request, const BodySink& sink,
                    ExchangeOutcome& outcome) {
  for (;;) {
    char chunk[kPageReadChunk] = {};
    DWORD count = 0;
    api.InternetReadFile(request, chunk, kPageReadChunk, &count);
    if (count == 0) break;
    count = std::min(count, kPageReadChunk);
    outcome.bodyBytes += count;
    if (!sink(std::string_view(chunk, count))) {
      outcome.sinkFailed = true;
      break;
    }
  }
}

// The platform's reads may wait until the buffer is full: under the low-speed rule they ask for
// a sixteenth of what the window must see at least, so that a body coming in fast enough is seen
// to come in.
DWORD ReadSize(const ExchangeInputs& in) {
  if (in.lowSpeedBytes == 0 || in.lowSpeedMs == 0) return kBlockSize;
  const std::uint64_t window = std::uint64_t{in.lowSpeedBytes} * in.lowSpeedMs / 1000 / 16;
  return static_cast<DWORD>(std::clamp<std::uint64_t>(window, kMinLowSpeedRead, kBlockSize));
}

// Large reads into one buffer that is never cleared; true when the reads ended at the body's
// end rather than on a failure or the sink's refusal. received follows bodyBytes for the
// watchdog.
bool ReadBlocks(const WinInetEntries& api, HINTERNET request, DWORD readSize, const BodySink& sink,
                ExchangeOutcome& outcome, std::atomic<std::uint64_t>& received) {
  const auto block = std::make_unique_for_overwrite<char[]>(readSize);
  for (;;) {
    DWORD count = 0;
    if (!api.InternetReadFile(request, block.get(), readSize, &count)) {
      outcome.error = WinInetLastError();
      return false;
    }
    if (count == 0) return true;
    count = std::min(count, readSize);
    outcome.bodyBytes += count;
    received.store(outcome.bodyBytes, std::memory_order_relaxed);
    if (!sink(std::string_view(block.get(), count))) {
      outcome.sinkFailed = true;
      return false;
    }
  }
}

}  // namespace

bool RunExchange(const WinInetEntries& api, const ExchangeInputs& in, const ExchangeStyle& style,
                 const BodySink& sink, const ResponseSink* onResponse, ExchangeOutcome& outcome) {
  const auto started = std::chrono::steady_clock::now();
  if (BreaksLines(in.url)) return false;

  const char* const verb = in.method == 1 ? "POST" : "GET";
  const TextValue agent = AgentText(in.headers);

  HINTERNET session = nullptr;
  if (in.proxy == nullptr) {
    session = api.InternetOpenA(agent.c_str(), INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
  } else {
    const TextValue proxyList = ConcatTexts({"http=", *in.proxy});
    session = api.InternetOpenA(agent.c_str(), INTERNET_OPEN_TYPE_PROXY, proxyList.c_str(), "", 0);
  }
  if (session == nullptr) return false;
  if (in.connectTimeoutMs != 0 && api.InternetSetOptionA != nullptr) {
    DWORD timeout = in.connectTimeoutMs;
    api.InternetSetOptionA(session, INTERNET_OPTION_CONNECT_TIMEOUT, &timeout, sizeof timeout);
  }

  const TextValue host = UrlHost(in.url);
  const std::int32_t port = UrlPort(in.url);
  // A port outside 0..65535 is not connected to at all: cut to 16 bits, it names another one.
  HINTERNET connection =
      IsPortInRange(port)
          ? api.InternetConnectA(session, host.c_str(), static_cast<INTERNET_PORT>(port), nullptr,
                                 nullptr, INTERNET_SERVICE_HTTP, 0, 0)
          : nullptr;
  if (connection == nullptr) {
    api.InternetCloseHandle(session);
    return false;
  }

  const TextValue path = UrlObjectName(in.url);
  const DWORD flags = RequestFlags(in.url, in.cookies != nullptr, in.noRedirect);
  HINTERNET request =
      api.HttpOpenRequestA(connection, verb, path.c_str(), "HTTP/1.1", nullptr, nullptr, flags, 0);
  if (request == nullptr) {
    api.InternetCloseHandle(connection);
    api.InternetCloseHandle(session);
    return false;
  }
  outcome.opened = true;

  WatchRules rules;
  if (in.maxTimeMs != 0) rules.deadline = started + std::chrono::milliseconds(in.maxTimeMs);
  if (in.lowSpeedMs != 0) {
    rules.lowSpeedBytes = in.lowSpeedBytes;
    rules.lowSpeedWindow = std::chrono::milliseconds(in.lowSpeedMs);
  }
  std::atomic<std::uint64_t> received{0};
  std::optional<RequestWatchdog> watchdog;
  if (rules.deadline || rules.lowSpeedBytes != 0) watchdog.emplace(api, request, rules, received);

  AppendDefaultHeaders(in.headers, in.url, in.cookies);
  outcome.sentHeaders = in.headers;
  const auto headerLength = static_cast<DWORD>(in.headers.size());
  BOOL sent = 0;
  if (in.method == 0) {
    sent = api.HttpSendRequestA_Text(request, in.headers.c_str(), headerLength, "", 0);
  } else {
    const ByteBuffer* body = &in.postBytes;
    ByteBuffer fromText;
    if (in.postBytes.empty()) {
      ByteBuffer& target = in.filledPostBytes ? *in.filledPostBytes : fromText;
      target = TextToBytes(in.postText);
      body = &target;
    }
    // The entry takes a writable pointer; it does not write through it.
    sent = api.HttpSendRequestA(request, in.headers.c_str(), headerLength,
                                body->empty() ? nullptr : const_cast<char*>(body->data()),
                                static_cast<DWORD>(body->size()));
  }

  if (style.pageAccessSteps) {
    ReadPageChunks(api, request, sink, outcome);
    outcome.responded = QueryHeaderBlock(api, request, outcome.responseHeaders);
  } else if (!sent) {
    outcome.error = WinInetLastError();
  } else {
    outcome.status = QueryStatus(api, request);
    outcome.finalAddress = QueryAddress(api, request);
    outcome.responded = QueryHeaderBlock(api, request, outcome.responseHeaders);
    if (!outcome.responded) {
      outcome.error = WinInetLastError();
      outcome.responseHeaders.clear();
      outcome.status = 0;
    } else {
      outcome.contentLength = StatedLength(outcome.responseHeaders, outcome.status);
      if (onResponse == nullptr || !*onResponse || (*onResponse)(outcome)) {
        const bool ended = ReadBlocks(api, request, ReadSize(in), sink, outcome, received);
        outcome.complete =
            ended && (!outcome.contentLength || outcome.bodyBytes >= *outcome.contentLength);
      }
    }
  }

  const RequestWatchdog::Fired fired = watchdog ? watchdog->Finish() : RequestWatchdog::Fired::kNo;
  const bool closedByWatchdog = fired != RequestWatchdog::Fired::kNo;
  // A body that was whole before the time ran out stays whole.
  if (closedByWatchdog && !outcome.complete) {
    outcome.cancelled = true;
    outcome.tooSlow = fired == RequestWatchdog::Fired::kTooSlow;
    outcome.error = ERROR_INTERNET_OPERATION_CANCELLED;
  }
  if (!closedByWatchdog) api.InternetCloseHandle(request);
  api.InternetCloseHandle(connection);
  api.InternetCloseHandle(session);
  return true;
}

}  // namespace vq
