// SPDX-License-Identifier: MIT
// Connections kept alive across calls, each with its own session handles: reused only where the
// exchange before ended cleanly on a connection that stays open, for the same server and proxy,
// with every request's own cookies and every host name's own certificate check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/loopback_server.h"
#include "tests/web/curl/layer_client.h"

namespace vq::curl_test {
namespace {

constexpr int kCalls = 10;

TEST(Reuse, SequentialCallsToAKeepAliveServerShareOneConnection) {
  ScopedTestHooks hooks;
  for (const Tls tls : {Tls::kNone, Tls::kTrusted}) {
    SCOPED_TRACE(tls == Tls::kNone ? "http" : "https");
    LoopbackServer server(tls);
    server.Route("*", [](Connection& connection, const Request& request) {
      connection.Write(RawResponse(200, {}, "page " + request.Query()));
    });
    for (int i = 0; i < kCalls; ++i) {
      const Result result = Fetch(CallTo(server, "/p?" + std::to_string(i)));
      EXPECT_EQ(result.body, "page " + std::to_string(i));
      EXPECT_EQ(result.Status(), 200);
    }
    EXPECT_EQ(server.RequestCount(), static_cast<std::size_t>(kCalls));
    EXPECT_EQ(server.ConnectionCount(), 1u);
  }
}

// A server that closes after each response, with or without saying so, or says so and keeps
// the connection open all the same: every call is answered, and no connection is used after
// the server asked for it to end.
TEST(Reuse, ServersThatEndTheConnectionStillAnswerEveryCall) {
  ScopedTestHooks hooks;
  struct Case {
    const char* name;
    bool saysClose;
    bool closes;
  };
  for (const Case& c : {Case{"closes silently", false, true}, Case{"says close", true, false},
                        Case{"says close and closes", true, true}}) {
    SCOPED_TRACE(c.name);
    LoopbackServer server;
    server.Route("*", [&](Connection& connection, const Request& request) {
      test::HeaderList headers;
      if (c.saysClose) headers.emplace_back("Connection", "close");
      connection.Write(RawResponse(200, headers, "page " + request.Query()));
      if (c.closes) connection.Close();
    });
    for (int i = 0; i < kCalls; ++i) {
      EXPECT_EQ(Fetch(CallTo(server, "/p?" + std::to_string(i))).body, "page " + std::to_string(i));
    }
    EXPECT_EQ(server.RequestCount(), static_cast<std::size_t>(kCalls));
    EXPECT_EQ(server.ConnectionCount(), static_cast<std::size_t>(kCalls));
  }
}

// A request closed with its body unread, or cut off in the middle, leaves nothing behind for the
// next one: that one reads its own response, not the rest of the other's.
TEST(Reuse, BodyLeftUnreadIsNotReadByTheNextRequest) {
  ScopedTestHooks hooks;
  LoopbackServer server;
  const std::string big(4 << 20, 'b');
  server.Route("/", RawResponse(200, {}, big));
  server.Route("/chunked", test::ChunkedResponse(200, {}, {big, big}));
  server.Route("/small", RawResponse(200, {}, "small"));
  struct Case {
    const char* name;
    std::string object;
    std::size_t readFirst;
  };
  for (const Case& c : {Case{"unread", "/", 0}, Case{"partly read", "/", 70000},
                        Case{"chunked, partly read", "/chunked", 1000}}) {
    SCOPED_TRACE(c.name);
    {
      Handle session(layer::InternetOpenA("a", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
      Handle connection(layer::InternetConnectA(session.get(), "127.0.0.1", server.Port(), nullptr,
                                                nullptr, INTERNET_SERVICE_HTTP, 0, 0));
      Handle request(layer::HttpOpenRequestA(connection.get(), "GET", c.object.c_str(), nullptr,
                                             nullptr, nullptr, 0, 0));
      ASSERT_TRUE(layer::HttpSendRequestA(request.get(), nullptr, 0, nullptr, 0));
      std::vector<char> buffer(c.readFirst);
      std::size_t read = 0;
      while (read < c.readFirst) {
        DWORD count = 0;
        ASSERT_TRUE(layer::InternetReadFile(request.get(), buffer.data() + read,
                                            static_cast<DWORD>(c.readFirst - read), &count));
        ASSERT_NE(count, 0u);
        read += count;
      }
    }
    const std::size_t connectionsBefore = server.ConnectionCount();
    const Result next = Fetch(CallTo(server, "/small"));
    EXPECT_EQ(next.body, "small");
    EXPECT_EQ(next.Status(), 200);
    EXPECT_EQ(server.ConnectionCount(), connectionsBefore + 1) << "a fresh connection";
  }
}

// The cookie store and INTERNET_FLAG_NO_COOKIES act per request on a connection that is reused.
TEST(Reuse, CookiesFollowEachRequestsFlagsOnAReusedConnection) {
  ScopedTestHooks hooks;
  LoopbackServer server;
  // A path of each run's own: the process's store outlives the server.
  static int run = 0;
  const std::string path = "/reuse-cookies-" + std::to_string(++run);
  server.Route(path + "/set", RawResponse(200, {{"Set-Cookie", "reused=1; Path=" + path}}, "set"));
  server.Route(path + "/show", [](Connection& connection, const Request& request) {
    connection.Write(RawResponse(200, {}, request.Header("Cookie")));
  });
  const auto show = [&](DWORD flags, std::string headers = "") {
    Call call = CallTo(server, path + "/show");
    call.flags |= flags;
    call.headers = std::move(headers);
    return Fetch(call).body;
  };
  Call unstored = CallTo(server, path + "/set");
  unstored.flags |= INTERNET_FLAG_NO_COOKIES;
  ASSERT_EQ(Fetch(unstored).body, "set");
  EXPECT_EQ(show(0), "") << "not stored from a request without cookies";
  ASSERT_EQ(Fetch(CallTo(server, path + "/set")).body, "set");
  EXPECT_EQ(show(0), "reused=1");
  EXPECT_EQ(show(INTERNET_FLAG_NO_COOKIES), "");
  EXPECT_EQ(show(INTERNET_FLAG_NO_COOKIES, "Cookie: own=2"), "own=2");
  EXPECT_EQ(show(0), "reused=1");
  EXPECT_EQ(server.ConnectionCount(), 1u);
}

// A connection to a proxy serves only calls through that proxy; calls that go direct, or through
// another proxy, have their own.
TEST(Reuse, ProxyConnectionsServeOnlyTheirProxy) {
  ScopedTestHooks hooks;
  LoopbackServer first;
  LoopbackServer second;
  LoopbackServer direct;
  first.Route("*", RawResponse(200, {}, "first"));
  second.Route("*", RawResponse(200, {}, "second"));
  direct.Route("*", RawResponse(200, {}, "direct"));
  const auto through = [](const LoopbackServer& proxy) {
    Call call;
    call.accessType = INTERNET_OPEN_TYPE_PROXY;
    call.proxy = "http=127.0.0.1:" + std::to_string(proxy.Port());
    call.host = "proxied.test";
    call.port = 80;
    return call;
  };
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Fetch(through(first)).body, "first");
    EXPECT_EQ(Fetch(through(second)).body, "second");
    EXPECT_EQ(Fetch(CallTo(direct, "/")).body, "direct");
  }
  for (const LoopbackServer* server : {&first, &second, &direct}) {
    EXPECT_EQ(server->RequestCount(), 3u);
    EXPECT_EQ(server->ConnectionCount(), 1u);
  }
}

// A certificate that is good for 127.0.0.1 only: a kept connection and TLS session to that
// address never let localhost, the same address under another name, through unchecked.
TEST(Reuse, HttpsReuseStillChecksEachHostName) {
  ScopedTestHooks hooks;
  LoopbackServer server(Tls::kAddressOnly);
  server.Route("*", RawResponse(200, {}, "secure"));
  Call byAddress = CallTo(server, "/");
  Call byName = byAddress;
  byName.host = "localhost";
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Fetch(byAddress).body, "secure");
    const Result named = Fetch(byName);
    EXPECT_FALSE(named.sent);
    EXPECT_EQ(named.sendError, ERROR_INTERNET_SEC_CERT_CN_INVALID);
    EXPECT_EQ(named.body, "");
  }
  EXPECT_EQ(server.RequestCount(), 3u);
}

}  // namespace
}  // namespace vq::curl_test
