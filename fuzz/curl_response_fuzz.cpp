// SPDX-License-Identifier: MIT
// The Linux layer's response handling: a loopback server (tests/support) answers every request
// with the input bytes, as they stand, and closes. The layer's entries are driven directly (to
// check the raw header query's contract and the body stream), then the same answer goes through
// WebPageAccess, whose outputs must agree with what the entries gave.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "tests/support/loopback_server.h"
#include "tests/support/scoped_test_hooks.h"
#include "web/curl/curl_layer.h"
#include "web/web_page_access.h"

namespace {

namespace layer = vq::curl_layer;
using namespace vq::wininet;

// Answers every connection with the current answer once its request is in, then closes it.
class Responder {
 public:
  Responder()
      : server_(vq::test::Tls::kNone, [this](vq::test::Connection& connection) {
          connection.ReadRequest(std::chrono::seconds(5));
          connection.Write(Answer());
        }) {}

  std::uint16_t port() const { return server_.Port(); }
  // Also forgets the requests seen so far, so that a long run does not grow.
  void SetAnswer(std::string_view answer) {
    server_.ClearRecording();
    const std::lock_guard<std::mutex> lock(mutex_);
    answer_.assign(answer);
  }

 private:
  std::string Answer() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return answer_;
  }

  // The server always closes, so only a fault in the layer could wait this long.
  vq::test::ScopedTestHooks hooks_{std::chrono::seconds(3), std::chrono::seconds(3)};
  std::mutex mutex_;
  std::string answer_;
  vq::test::LoopbackServer server_;  // last: stopped before the answer goes
};

Responder& TheResponder() {
  static Responder* responder = new Responder;
  return *responder;
}

bool StartsWithHttp(std::string_view block) {
  if (block.size() < 5) return false;
  std::string first(block.substr(0, 5));
  for (char& c : first) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 0x20 : c);
  return first == "HTTP/";
}

struct Exchange {
  bool haveHeaders = false;
  std::string headers;  // the raw block without its zero byte
  std::string body;
};

// Read sizes vary with the input, so short and odd-sized reads are exercised as well.
DWORD ReadSize(std::string_view input, std::size_t round) {
  const std::size_t mix =
      input.empty() ? round : static_cast<unsigned char>(input[round % input.size()]);
  static constexpr DWORD kSizes[] = {1024, 1, 7, 1024, 300, 2, 1000, 64};
  return kSizes[(mix + round) % (sizeof kSizes / sizeof kSizes[0])];
}

Exchange ThroughEntries(std::string_view input) {
  Exchange result;
  HINTERNET session =
      layer::InternetOpenA("vq-fuzz", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
  vq::fuzz::Check("session opens", session != nullptr);
  HINTERNET connection = layer::InternetConnectA(session, "127.0.0.1", TheResponder().port(),
                                                 nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
  vq::fuzz::Check("connection opens", connection != nullptr);
  const DWORD flags =
      INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_COOKIES | INTERNET_FLAG_NO_AUTO_REDIRECT;
  HINTERNET request =
      layer::HttpOpenRequestA(connection, "GET", "/fuzz", "HTTP/1.1", nullptr, nullptr, flags, 0);
  vq::fuzz::Check("request opens", request != nullptr);
  layer::HttpSendRequestA(request, "", 0, nullptr, 0);

  // Too small a buffer: FALSE, the buffer untouched, and the size needed when there is a block.
  char small[4] = {'#', '#', '#', '#'};
  DWORD length = sizeof small;
  const BOOL fits =
      layer::HttpQueryInfoA(request, HTTP_QUERY_RAW_HEADERS_CRLF, small, &length, nullptr);
  vq::fuzz::Check("a header block never fits in 4 bytes", !fits, input);
  vq::fuzz::CheckEqual("a failed query leaves the buffer untouched", std::string_view(small, 4),
                       "####");
  if (layer::GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
    const DWORD needed = length;
    vq::fuzz::Check("the size needed is plausible", needed > sizeof small && needed < (1u << 26),
                    input);
    std::string block(needed, '#');
    length = needed;
    vq::fuzz::Check("the block fits in the size needed",
                    layer::HttpQueryInfoA(request, HTTP_QUERY_RAW_HEADERS_CRLF, block.data(),
                                          &length, nullptr) != 0,
                    input);
    vq::fuzz::CheckEqual("success gives the length without the zero byte", length, needed - 1);
    vq::fuzz::CheckEqual("the block ends in a zero byte", block.back(), '\0');
    block.pop_back();
    vq::fuzz::Check("the block holds no zero byte", block.find('\0') == std::string::npos, block);
    vq::fuzz::Check("the block starts with a status line", StartsWithHttp(block), block);
    vq::fuzz::Check("the block ends in an empty line", block.ends_with("\r\n\r\n"), block);
    for (std::size_t at = block.find('\n'); at != std::string::npos;
         at = block.find('\n', at + 1)) {
      vq::fuzz::Check("every line ends in CRLF", at > 0 && block[at - 1] == '\r', block);
    }
    result.haveHeaders = true;
    result.headers = std::move(block);
  }

  char buffer[1024];
  for (std::size_t round = 0;; ++round) {
    const DWORD wanted = ReadSize(input, round);
    DWORD got = 12345;
    layer::InternetReadFile(request, buffer, wanted, &got);
    vq::fuzz::Check("a read gives at most what was asked", got <= wanted, input);
    if (got == 0) break;
    result.body.append(buffer, got);
    vq::fuzz::Check("the body is not longer than the answer", result.body.size() <= input.size(),
                    input);
  }
  DWORD again = 12345;
  layer::InternetReadFile(request, buffer, sizeof buffer, &again);
  vq::fuzz::CheckEqual("the end of the body stays the end", again, 0);

  layer::InternetCloseHandle(request);
  layer::InternetCloseHandle(connection);
  layer::InternetCloseHandle(session);
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  Responder& responder = TheResponder();
  responder.SetAnswer(input);
  const Exchange direct = ThroughEntries(input);

  // The same answer through WebPageAccess, without redirects (the answer is the same at every
  // address, so following them would only repeat it).
  const vq::TextValue url = "http://127.0.0.1:" + std::to_string(responder.port()) + "/fuzz";
  vq::TextValue cookies;
  vq::TextValue responseHeaders;
  vq::TextValue redirectTarget;
  const vq::ByteBuffer body =
      vq::WebPageAccess(url, 0, nullptr, &cookies, nullptr, nullptr, &redirectTarget, true, nullptr,
                        nullptr, &responseHeaders);
  vq::fuzz::CheckEqual("WebPageAccess gives the body the entries gave", body.view(), direct.body);
  // WebPageAccess asks again with the size the layer names, so any block comes back whole.
  vq::fuzz::CheckEqual("WebPageAccess gives the header block the entries gave", responseHeaders,
                       direct.haveHeaders ? direct.headers : std::string(5000, ' '));
  return 0;
}
