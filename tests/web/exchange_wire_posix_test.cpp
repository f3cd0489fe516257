// SPDX-License-Identifier: MIT
// Exchange through the real entry table and the libcurl layer, against loopback servers.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/loopback_server.h"
#include "tests/support/scoped_test_hooks.h"
#include "tests/support/standard_routes.h"
#include "web/default_user_agent.h"
#include "web/exchange.h"
#include "web/web_page_access.h"
#include "web/wininet.h"

namespace vq {
namespace {

using namespace std::chrono_literals;
using test::Connection;
using test::LoopbackServer;
using test::RawResponse;
using test::Request;

class ExchangeWire : public ::testing::Test {
 protected:
  void SetUp() override { test::AddStandardRoutes(server_); }

  struct Fetched {
    ExchangeOutcome outcome;
    std::string body;
  };
  static Fetched Fetch(const ExchangeRequest& request) {
    Fetched fetched;
    fetched.outcome = Exchange(request, [&](std::string_view bytes) {
      fetched.body.append(bytes);
      return true;
    });
    return fetched;
  }
  ExchangeRequest To(const std::string& path) const {
    ExchangeRequest request;
    request.url = server_.Url(path);
    return request;
  }

  test::ScopedTestHooks hooks_{10s, 10s};
  LoopbackServer server_;
};

TEST_F(ExchangeWire, StatusFinalAddressHeadersAndBody) {
  const std::string target = server_.Url("/v/clip.mp4");
  const Fetched f = Fetch(To("/redirect?to=" + target));
  EXPECT_TRUE(f.outcome.opened);
  EXPECT_TRUE(f.outcome.responded);
  EXPECT_EQ(f.outcome.status, 200u);
  EXPECT_EQ(f.outcome.finalAddress, target);
  EXPECT_EQ(f.body, "clip-mp4\n");
  EXPECT_EQ(f.outcome.bodyBytes, 9u);
  EXPECT_EQ(f.outcome.contentLength, 9u);
  EXPECT_TRUE(f.outcome.complete);
  EXPECT_EQ(f.outcome.error, 0u);
  EXPECT_EQ(f.outcome.responseHeaders.rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
  EXPECT_EQ(f.outcome.sentHeaders, "Referer: " + server_.Url("/redirect?to=" + target) +
                                       "\r\nAccept: */*\r\nAccept-Language: zh-cn"
                                       "\r\nContent-Type: application/x-www-form-urlencoded");
}

// The same inputs give the same request as WebPageAccess, byte for byte.
TEST_F(ExchangeWire, SameRequestOnTheWireAsWebPageAccess) {
  struct Case {
    const char* name;
    std::int32_t method;
    TextValue postText;
    std::string postBytes;
    std::optional<TextValue> cookies;
    TextValue headers;
  };
  const std::vector<Case> cases = {
      {"resolve call", 0, "", "", std::nullopt, ""},
      {"POST as text", 1, "a=1&b=2", "", std::nullopt, ""},
      {"POST as bytes", 1, "ignored", std::string("x\0y", 3), std::nullopt, "X-A: 1"},
      {"GET with a body", 2, "q=1", "", std::nullopt, ""},
      {"cookie string", 0, "", "", TextValue("k=v; m=n"), "User-Agent: Mine\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TextValue url = server_.Url("/echo?q=1");
    server_.ClearRecording();
    TextValue headers = c.headers;
    ByteBuffer postBytes(c.postBytes);
    TextValue cookies = c.cookies.value_or("");
    const ByteBuffer body =
        WebPageAccess(url, c.method, &c.postText, c.cookies ? &cookies : nullptr, nullptr, &headers,
                      nullptr, false, &postBytes);
    ExchangeRequest request;
    request.url = url;
    request.method = c.method;
    request.postText = c.postText;
    request.postBytes = ByteBuffer(c.postBytes);
    request.cookies = c.cookies;
    request.headers = c.headers;
    const Fetched f = Fetch(request);
    const std::vector<std::string> raw = server_.RawRequests();
    ASSERT_EQ(raw.size(), 2u);
    EXPECT_EQ(raw[0], raw[1]);
    EXPECT_EQ(f.body, body.view());
    EXPECT_EQ(f.outcome.sentHeaders, headers);
  }
}

// How a body ends decides whether it is complete; the layer reports a cut as a failed read.
TEST_F(ExchangeWire, CutBodiesAreIncompleteWithThePlatformsCode) {
  struct Case {
    const char* name;
    std::string response;  // then the server closes
    std::string body;
    std::optional<std::uint64_t> contentLength;
    bool complete;
  };
  const std::vector<Case> cases = {
      {"stated length, whole", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabc", "abc", 3, true},
      {"stated length, cut", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", "abc", 10, false},
      {"chunked, whole",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n", "abc",
       std::nullopt, true},
      {"chunked, cut before the last chunk",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n", "abc", std::nullopt,
       false},
      {"until the close", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nabc", "abc", std::nullopt,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server(test::Tls::kNone, [&](Connection& connection) {
      connection.ReadRequest();
      connection.Write(c.response);
    });
    ExchangeRequest request;
    request.url = server.Url("/");
    const Fetched f = Fetch(request);
    EXPECT_TRUE(f.outcome.responded);
    EXPECT_EQ(f.outcome.status, 200u);
    EXPECT_EQ(f.body, c.body);
    EXPECT_EQ(f.outcome.bodyBytes, c.body.size());
    EXPECT_EQ(f.outcome.contentLength, c.contentLength);
    EXPECT_EQ(f.outcome.complete, c.complete);
    if (c.complete) {
      EXPECT_EQ(f.outcome.error, 0u);
    } else {
      EXPECT_EQ(f.outcome.error, wininet::ERROR_INTERNET_CONNECTION_ABORTED);
    }
  }
}

TEST_F(ExchangeWire, MaxTimeEndsAServerThatStallsBeforeOrInsideTheBody) {
  for (const bool headFirst : {false, true}) {
    SCOPED_TRACE(headFirst ? "inside the body" : "before the head");
    LoopbackServer server(test::Tls::kNone, [&](Connection& connection) {
      connection.ReadRequest();
      if (headFirst) connection.Write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nab");
      connection.Sleep(30s);
    });
    ExchangeRequest request;
    request.url = server.Url("/");
    request.maxTimeMs = 400;
    const auto started = std::chrono::steady_clock::now();
    const Fetched f = Fetch(request);
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_GE(took, 400ms);
    EXPECT_LT(took, 5s);
    EXPECT_TRUE(f.outcome.cancelled);
    EXPECT_FALSE(f.outcome.complete);
    EXPECT_EQ(f.outcome.error, wininet::ERROR_INTERNET_OPERATION_CANCELLED);
    EXPECT_EQ(f.outcome.responded, headFirst);
    EXPECT_EQ(f.body, headFirst ? "ab" : "");
  }
}

// Requests under way at once are each ended at their own time, a sooner deadline that comes
// after a later one included, while those that finish in time are left alone.
TEST_F(ExchangeWire, EachOfManyRequestsAtOnceEndsAtItsOwnDeadline) {
  LoopbackServer stalling(test::Tls::kNone, [](Connection& connection) {
    connection.ReadRequest();
    connection.Sleep(30s);
  });
  struct Run {
    std::string url;
    std::uint32_t maxTimeMs;
    bool cancelled;
    std::chrono::milliseconds atMost;  // well before the next later deadline
  };
  const std::vector<Run> runs = {
      {stalling.Url("/"), 3000, true, 10s},       {stalling.Url("/"), 400, true, 2500ms},
      {server_.Url("/share"), 10000, false, 10s}, {stalling.Url("/"), 1000, true, 2500ms},
      {server_.Url("/share"), 10000, false, 10s},
  };
  std::vector<std::optional<Fetched>> fetched(runs.size());
  std::vector<std::chrono::steady_clock::duration> took(runs.size());
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    threads.emplace_back([&, i] {
      ExchangeRequest request;
      request.url = runs[i].url;
      request.maxTimeMs = runs[i].maxTimeMs;
      const auto started = std::chrono::steady_clock::now();
      fetched[i] = Fetch(request);
      took[i] = std::chrono::steady_clock::now() - started;
    });
    // Each registered before the next, so the 400 ms one comes after the 3 s one.
    std::this_thread::sleep_for(50ms);
  }
  for (std::thread& thread : threads) thread.join();
  for (std::size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(runs[i].maxTimeMs);
    ASSERT_TRUE(fetched[i]);
    EXPECT_EQ(fetched[i]->outcome.cancelled, runs[i].cancelled);
    EXPECT_EQ(fetched[i]->outcome.complete, !runs[i].cancelled);
    if (runs[i].cancelled) {
      EXPECT_GE(took[i], std::chrono::milliseconds(runs[i].maxTimeMs));
    }
    EXPECT_LT(took[i], runs[i].atMost);
  }
}

// The low-speed rule judges the average over its window wherever the exchange waits: for the
// head, inside the body, or on a body that comes in steadily but too slowly; a body that comes
// in fast enough in small pieces is not ended.
TEST_F(ExchangeWire, LowSpeedRuleEndsSlowExchangesOnly) {
  const auto trickle = [](std::size_t pieces, std::size_t size, std::chrono::milliseconds gap) {
    return [=](Connection& connection) {
      connection.ReadRequest();
      connection.Write("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(pieces * size) +
                       "\r\n\r\n");
      for (std::size_t i = 0; i < pieces; ++i) {
        connection.Sleep(gap);
        if (!connection.Write(std::string(size, 'x'))) return;
      }
    };
  };
  struct Case {
    const char* name;
    test::ConnectionHandler serve;
    bool tooSlow;
    bool responded;
  };
  const Case cases[] = {
      {"silent before the head",
       [](Connection& connection) {
         connection.ReadRequest();
         connection.Sleep(30s);
       },
       true, false},
      {"fast, then silent",
       [](Connection& connection) {
         connection.ReadRequest();
         connection.Write("HTTP/1.1 200 OK\r\nContent-Length: 200000\r\n\r\n" +
                          std::string(65536, 'x'));
         connection.Sleep(30s);
       },
       true, true},
      {"10 bytes a second", trickle(300, 1, 100ms), true, true},
      {"50 KiB a second in 1 KiB pieces", trickle(50, 1024, 20ms), false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server(test::Tls::kNone, c.serve);
    ExchangeRequest request;
    request.url = server.Url("/");
    request.lowSpeedBytes = 10000;
    request.lowSpeedMs = 300;
    const auto started = std::chrono::steady_clock::now();
    const Fetched f = Fetch(request);
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(f.outcome.responded, c.responded);
    EXPECT_EQ(f.outcome.tooSlow, c.tooSlow);
    EXPECT_EQ(f.outcome.cancelled, c.tooSlow);
    EXPECT_EQ(f.outcome.complete, !c.tooSlow);
    if (c.tooSlow) {
      EXPECT_EQ(f.outcome.error, wininet::ERROR_INTERNET_OPERATION_CANCELLED);
      EXPECT_GE(took, 300ms);
      EXPECT_LT(took, 5s);
    } else {
      EXPECT_EQ(f.body.size(), 50u * 1024);
    }
  }
}

TEST_F(ExchangeWire, NoResponseGivesThePlatformsCode) {
  std::uint16_t port = 0;
  { port = LoopbackServer().Port(); }  // nobody listens there any more
  ExchangeRequest request;
  request.url = "http://127.0.0.1:" + std::to_string(port) + "/";
  const Fetched f = Fetch(request);
  EXPECT_TRUE(f.outcome.opened);
  EXPECT_FALSE(f.outcome.responded);
  EXPECT_EQ(f.outcome.status, 0u);
  EXPECT_EQ(f.outcome.responseHeaders, "");
  EXPECT_EQ(f.outcome.error, wininet::ERROR_INTERNET_CANNOT_CONNECT);
  EXPECT_FALSE(f.outcome.complete);

  request.url = "http://127.0.0.1/\r\nX: y";
  EXPECT_FALSE(Fetch(request).outcome.opened);
}

TEST_F(ExchangeWire, SinksThatStopTheBody) {
  ExchangeRequest request = To("/big?mib=4");
  std::uint64_t handed = 0;
  const ExchangeOutcome stopped = Exchange(request, [&](std::string_view bytes) {
    handed += bytes.size();
    return false;
  });
  EXPECT_TRUE(stopped.sinkFailed);
  EXPECT_FALSE(stopped.complete);
  EXPECT_EQ(stopped.bodyBytes, handed);
  EXPECT_LE(handed, 64u * 1024);

  bool bodySeen = false;
  std::uint32_t statusSeen = 0;
  const ExchangeOutcome declined = Exchange(
      To("/status?code=404"), [&](std::string_view) { return bodySeen = true; },
      [&](const ExchangeOutcome& soFar) {
        statusSeen = soFar.status;
        return false;
      });
  EXPECT_EQ(statusSeen, 404u);
  EXPECT_FALSE(bodySeen);
  EXPECT_EQ(declined.status, 404u);
  EXPECT_FALSE(declined.complete);
}

}  // namespace
}  // namespace vq
