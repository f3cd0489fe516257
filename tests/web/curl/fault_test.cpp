// SPDX-License-Identifier: MIT
// Failures on the way to a response: the send fails with WinINet's code and nothing hangs.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/loopback_server.h"
#include "tests/web/curl/layer_client.h"
#include "web/curl/curl_errors.h"

namespace vq::curl_test {
namespace {

using namespace std::chrono_literals;

void ExpectSendFailed(const Result& result, DWORD error) {
  EXPECT_TRUE(result.opened);
  EXPECT_FALSE(result.sent);
  EXPECT_EQ(result.sendError, error);
  EXPECT_EQ(result.body, "");
  EXPECT_FALSE(result.rawHeaders);
}

TEST(Faults, ConnectionRefused) {
  ScopedTestHooks hooks;
  INTERNET_PORT port = 0;
  { port = LoopbackServer().Port(); }  // a port nobody listens on any more
  Call call;
  call.port = port;
  ExpectSendFailed(Fetch(call), ERROR_INTERNET_CANNOT_CONNECT);
}

TEST(Faults, UnknownHost) {
  ScopedTestHooks hooks;
  Call call;
  call.host = "nowhere.invalid";
  call.port = 80;
  ExpectSendFailed(Fetch(call), ERROR_INTERNET_NAME_NOT_RESOLVED);
}

// Host texts that would make an address of more than a host. Each would reach the server if it
// were read as an address, so the server must see no connection at all.
TEST(Faults, HostTextThatIsNoHostIsRefused) {
  ScopedTestHooks hooks;
  LoopbackServer server;
  server.Route("*", RawResponse(200, {}, "reached"));
  const std::string port = std::to_string(server.Port());
  struct Case {
    std::string host;
    INTERNET_PORT port;
  };
  const std::vector<Case> cases = {
      {"evil@127.0.0.1", server.Port()},
      {"user:pw@127.0.0.1", server.Port()},
      {"127.0.0.1#frag", server.Port()},
      {"127.0.0.1?q", server.Port()},
      {"127.0.0.1/path", server.Port()},
      {"127.0.0.1\\path", server.Port()},
      {"127.0.0.1 x", server.Port()},
      {"127.0.0.1:" + port, 1},
      {"127.0.0.1\r\nX-Forged: 1", server.Port()},
      {"127.0.0.1\t", server.Port()},
      {"", server.Port()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("\"" + c.host + "\"");
    Call call = CallTo(server, "/");
    call.host = c.host;
    call.port = c.port;
    ExpectSendFailed(Fetch(call), ERROR_INTERNET_NAME_NOT_RESOLVED);
  }
  EXPECT_EQ(server.ConnectionCount(), 0u);
}

// Header lines of 100 bytes up to at least size bytes.
std::string Filler(std::size_t size) {
  std::string lines;
  for (int i = 0; lines.size() < size; ++i) {
    lines += "X-Filler-" + std::to_string(i) + ": " + std::string(80, 'f') + "\r\n";
  }
  return lines;
}

TEST(Faults, BrokenResponses) {
  ScopedTestHooks hooks;
  struct Case {
    const char* name;
    std::string bytes;  // sent after reading the request
    bool reset;
    DWORD error;
  };
  const std::vector<Case> cases = {
      {"closed without a byte", "", false, ERROR_INTERNET_CONNECTION_ABORTED},
      {"reset without a byte", "", true, ERROR_INTERNET_CONNECTION_RESET},
      {"no status line", "hello there\r\n\r\n", false, ERROR_HTTP_INVALID_SERVER_RESPONSE},
      {"head cut short", "HTTP/1.1 200 OK\r\nContent-Le", false,
       ERROR_HTTP_INVALID_SERVER_RESPONSE},
      {"a header line past the limit",
       "HTTP/1.1 200 OK\r\nX-Big: " + std::string(curl_layer::kMaxHeaderLine, 'a') + "\r\n\r\n",
       false, curl_layer::ERROR_HTTP_HEADER_SIZE_OVERFLOW},
      {"a head past the limit",
       "HTTP/1.1 200 OK\r\n" + Filler(curl_layer::kMaxHeaderBlock) + "\r\n", false,
       curl_layer::ERROR_HTTP_HEADER_SIZE_OVERFLOW},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server(Tls::kNone, [&](Connection& connection) {
      connection.ReadRequest();
      connection.Write(c.bytes);
      if (c.reset) connection.Reset();
    });
    ExpectSendFailed(Fetch(CallTo(server, "/")), c.error);
  }
}

// A head just inside the limit is an answer like any other.
TEST(Faults, AHeadUpToTheLimitIsTaken) {
  ScopedTestHooks hooks;
  const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n" +
                           Filler(curl_layer::kMaxHeaderBlock - 200) + "\r\n";
  ASSERT_LE(head.size(), curl_layer::kMaxHeaderBlock);
  LoopbackServer server(Tls::kNone, [&](Connection& connection) {
    connection.ReadRequest();
    connection.Write(head + "ok");
  });
  const Result result = Fetch(CallTo(server, "/"));
  EXPECT_TRUE(result.sent);
  EXPECT_EQ(result.body, "ok");
}

// Servers that go quiet, against shortened timeouts: every case ends with the timeout code.
TEST(Faults, StallsEndInATimeout) {
  ScopedTestHooks hooks(/*connect=*/400ms, /*stall=*/400ms);
  struct Case {
    const char* name;
    Tls tls;
    bool secure;
    std::string beforeStall;  // written after reading the request; empty: not even read
    bool readRequest;
    std::string body;  // what arrives of the body before the stall
  };
  const std::vector<Case> cases = {
      {"TLS handshake never answered (connect timeout)", Tls::kNone, true, "", false, ""},
      {"request read, no answer", Tls::kNone, false, "", true, ""},
      {"head half sent", Tls::kNone, false, "HTTP/1.1 200 OK\r\nX-A: 1\r\n", true, ""},
      {"body stalls", Tls::kNone, false, "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", true,
       "abc"},
      {"https body stalls", Tls::kTrusted, true,
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n", true, "abc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server(c.tls, [&](Connection& connection) {
      if (c.readRequest) connection.ReadRequest();
      connection.Write(c.beforeStall);
      connection.Sleep(30s);
    });
    Call call = CallTo(server, "/");
    if (c.secure) call.flags |= INTERNET_FLAG_SECURE;
    const auto start = std::chrono::steady_clock::now();
    const Result result = Fetch(call);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    EXPECT_EQ(result.body, c.body);
    if (c.body.empty()) {
      ExpectSendFailed(result, ERROR_INTERNET_TIMEOUT);
    } else {
      EXPECT_TRUE(result.sent);
      EXPECT_TRUE(result.readFailed);
      EXPECT_EQ(result.readError, ERROR_INTERNET_TIMEOUT);
      EXPECT_EQ(result.Status(), 200);
    }
  }
}

// Only silence counts: a slow body that keeps coming, and a reader that takes its time, are no
// stall, however long the whole transfer lasts.
TEST(Faults, NoOverallLimit) {
  ScopedTestHooks hooks(/*connect=*/2s, /*stall=*/1s);
  LoopbackServer server(Tls::kNone, [](Connection& connection) {
    connection.ReadRequest();
    connection.Write("HTTP/1.1 200 OK\r\nContent-Length: 8\r\n\r\n");
    for (int i = 0; i < 8; ++i) {
      connection.Sleep(250ms);
      connection.Write("x");
    }
  });
  const Result trickle = Fetch(CallTo(server, "/"));
  EXPECT_FALSE(trickle.readFailed);
  EXPECT_EQ(trickle.body, "xxxxxxxx");

  LoopbackServer big(Tls::kNone, [](Connection& connection) {
    connection.ReadRequest();
    connection.Write(RawResponse(200, {}, std::string(4 << 20, 'b')));
  });
  Call call = CallTo(big, "/");
  OpenedRequest opened(big.Port());
  auto& [session, connection, request] = opened;
  ASSERT_TRUE(layer::HttpSendRequestA(request.get(), nullptr, 0, nullptr, 0));
  std::size_t total = 0;
  char buffer[1024];
  for (DWORD count = 1; count != 0; total += count) {
    if (total == 1024 * 1024) std::this_thread::sleep_for(2500ms);  // the reader dawdles
    ASSERT_TRUE(layer::InternetReadFile(request.get(), buffer, sizeof buffer, &count));
  }
  EXPECT_EQ(total, std::size_t{4} << 20);
}

}  // namespace
}  // namespace vq::curl_test
