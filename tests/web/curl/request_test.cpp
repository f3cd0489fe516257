// SPDX-License-Identifier: MIT
// What the layer puts on the wire for a request, beyond the cases shared with the tests under
// Wine (wire_cases.h): large bodies, framing lines, referrer and accept types, object names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/loopback_server.h"
#include "tests/web/curl/layer_client.h"

namespace vq::curl_test {
namespace {

class RequestWire : public ::testing::Test {
 protected:
  RequestWire() { server_.Route("*", RawResponse(200, {}, "ok")); }

  // The raw bytes of the one request the server saw for the call.
  std::string Sent(Call call) {
    server_.ClearRecording();
    const Result result = Fetch(call);
    EXPECT_TRUE(result.sent) << result.sendError;
    EXPECT_EQ(result.body, "ok");
    const auto raw = server_.RawRequests();
    return raw.size() == 1 ? raw[0] : "requests: " + std::to_string(raw.size());
  }
  std::string Host() const { return "Host: 127.0.0.1:" + std::to_string(server_.Port()) + "\r\n"; }

  ScopedTestHooks hooks_;
  LoopbackServer server_;
};

TEST_F(RequestWire, LargeBodyGoesWithoutExpect) {
  Call call = CallTo(server_, "/up");
  call.verb = "POST";
  call.body = std::string(3 * 1024 * 1024, 'u');
  const std::string raw = Sent(call);
  EXPECT_EQ(
      raw.substr(0, raw.find("\r\n\r\n") + 4),
      "POST /up HTTP/1.1\r\n" + Host() + "User-Agent: vq-agent\r\nContent-Length: 3145728\r\n\r\n");
  EXPECT_EQ(raw.size(), raw.find("\r\n\r\n") + 4 + call.body->size());
}

// The caller's framing lines never reach the wire: the layer frames the body itself. (Wine sends
// them, and a Content-Length the body does not match would leave its server waiting.)
TEST_F(RequestWire, CallersFramingLinesDropped) {
  Call call = CallTo(server_, "/h");
  call.headers = "Content-Length: 99\r\nTransfer-Encoding: chunked\r\nX-A: 1";
  EXPECT_EQ(Sent(call), "GET /h HTTP/1.1\r\n" + Host() + "User-Agent: vq-agent\r\nX-A: 1\r\n\r\n");
}

// What the entries take beyond the web access's own use: a referrer and accept types given when
// the request is opened (a caller line of the same name still wins), and a header text whose
// length is -1 (read up to its zero byte) or shorter than the text.
TEST_F(RequestWire, ReferrerAcceptTypesAndHeaderLength) {
  struct Case {
    const char* name;
    std::string headers;
    DWORD length;
    std::string lines;
  };
  const std::string own =
      "User-Agent: vq-agent\r\nReferer: http://from/\r\nAccept: text/html, */*\r\n";
  const std::vector<Case> cases = {
      {"length -1", "X-A: 1\r\nX-B: 2", static_cast<DWORD>(-1), own + "X-A: 1\r\nX-B: 2\r\n"},
      {"length cuts the text", "X-A: 1\r\nX-B: 2", 6, own + "X-A: 1\r\n"},
      {"caller replaces both", "accept: a/b\r\nreferer: r", static_cast<DWORD>(-1),
       "User-Agent: vq-agent\r\nReferer: r\r\nAccept: a/b\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_.ClearRecording();
    Handle session(
        layer::InternetOpenA("vq-agent", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
    Handle connection(layer::InternetConnectA(session.get(), "127.0.0.1", server_.Port(), nullptr,
                                              nullptr, INTERNET_SERVICE_HTTP, 0, 0));
    LPCSTR types[] = {"text/html", "*/*", nullptr};
    Handle request(layer::HttpOpenRequestA(connection.get(), nullptr, nullptr, nullptr,
                                           "http://from/", types, 0, 0));
    ASSERT_TRUE(layer::HttpSendRequestA(request.get(), c.headers.c_str(), c.length, nullptr, 0));
    const auto raw = server_.RawRequests();
    ASSERT_EQ(raw.size(), 1u);
    EXPECT_EQ(raw[0], "GET / HTTP/1.1\r\n" + Host() + c.lines + "\r\n");
  }
}

// Every byte value in the object name: control bytes refuse the send before anything is
// connected; every other byte reaches the request line as it is, a space as %20.
TEST_F(RequestWire, ObjectNameBytes) {
  for (int byte = 1; byte < 256; ++byte) {
    SCOPED_TRACE("byte " + std::to_string(byte));
    const char c = static_cast<char>(byte);
    Call call = CallTo(server_, std::string("/a") + c + "b");
    server_.ClearRecording();
    const std::size_t connections = server_.ConnectionCount();
    if (byte < 0x20 || byte == 0x7f) {
      const Result result = Fetch(call);
      EXPECT_FALSE(result.sent);
      EXPECT_EQ(result.sendError, ERROR_INTERNET_INVALID_URL);
      EXPECT_EQ(result.body, "");
      EXPECT_FALSE(result.rawHeaders);
      EXPECT_EQ(server_.ConnectionCount(), connections);
      continue;
    }
    const std::string target = byte == ' ' ? "/a%20b" : std::string("/a") + c + "b";
    const std::string raw = Sent(call);
    EXPECT_EQ(raw.substr(0, raw.find("\r\n") + 2), "GET " + target + " HTTP/1.1\r\n");
  }
}

TEST_F(RequestWire, ObjectNameIsNotNormalised) {
  struct Case {
    std::string object;
    std::string target;
  };
  const std::vector<Case> cases = {
      {"/a/../b/./c//d", "/a/../b/./c//d"},
      {"/%2e%2E/x%zz?q=%41&r= s#frag", "/%2e%2E/x%zz?q=%41&r=%20s#frag"},
      {"", "/"},
      {"rel", "/rel"},
      {"/\xc4\xe3\xba\xc3?\xb0\xa1", "/\xc4\xe3\xba\xc3?\xb0\xa1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.object);
    const std::string raw = Sent(CallTo(server_, c.object));
    EXPECT_EQ(raw.substr(0, raw.find("\r\n") + 2), "GET " + c.target + " HTTP/1.1\r\n");
  }
}

}  // namespace
}  // namespace vq::curl_test
