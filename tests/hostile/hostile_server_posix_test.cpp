// SPDX-License-Identifier: MIT
// WebPageAccess through the libcurl layer against servers that answer as no honest server does:
// oversized heads, floods of cookies, redirects that never end or lead elsewhere, broken framing,
// trickles and TLS that breaks off. Every exchange must end, and end with the outputs that
// WebPageAccess documents: what arrived, or the empty answer of a failed exchange.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/loopback_server.h"
#include "tests/support/scoped_test_hooks.h"
#include "web/web_page_access.h"

namespace vq {
namespace {

using test::Connection;
using test::LoopbackServer;
using test::Tls;
using ::testing::StartsWith;

const std::string kNoResponse(5000, ' ');
// Far beyond any wait in these tests: a call that takes longer has hung.
constexpr auto kHung = std::chrono::seconds(30);

struct Outputs {
  ByteBuffer body;
  TextValue responseHeaders;
  TextValue redirectTarget;
  TextValue responseCookies;
  std::optional<TextValue> cookies;
  std::chrono::steady_clock::duration took{};
};

Outputs Fetch(const std::string& url, bool noRedirect = false,
              std::optional<TextValue> cookies = std::nullopt) {
  Outputs out;
  out.cookies = std::move(cookies);
  const auto started = std::chrono::steady_clock::now();
  out.body = WebPageAccess(url, 0, nullptr, out.cookies ? &*out.cookies : nullptr,
                           &out.responseCookies, nullptr, &out.redirectTarget, noRedirect, nullptr,
                           nullptr, &out.responseHeaders);
  out.took = std::chrono::steady_clock::now() - started;
  return out;
}

void ExpectNoResponse(const Outputs& out) {
  EXPECT_TRUE(out.body.empty());
  EXPECT_EQ(out.responseHeaders, kNoResponse);
  EXPECT_EQ(out.redirectTarget, kNoResponse);
  EXPECT_EQ(out.responseCookies, "");
  EXPECT_LT(out.took, kHung);
}

// A server that reads one request and then writes the given bytes, each write as it stands.
std::unique_ptr<LoopbackServer> Answering(std::vector<std::string> writes) {
  return std::make_unique<LoopbackServer>(Tls::kNone, [writes](Connection& conn) {
    if (!conn.ReadRequest()) return;
    for (const std::string& bytes : writes) {
      if (!conn.Write(bytes)) return;
    }
  });
}

class HostileServer : public ::testing::Test {
 protected:
  test::ScopedTestHooks hooks_{std::chrono::seconds(5), std::chrono::seconds(5)};
};

// The layer refuses a header line over 100 KiB (libcurl's limit) and a header block over
// 256 KiB, so these exchanges fail as a whole: no partial head is handed on as the response.
TEST_F(HostileServer, OversizedHeadsEndAsAFailedExchange) {
  std::string block;
  for (int i = 0; block.size() < 10 * 1024 * 1024; ++i) {
    block += "X-Filler-" + std::to_string(i) + ": " + std::string(100, 'y') + "\r\n";
  }
  struct Case {
    const char* name;
    std::string head;
  };
  const Case cases[] = {
      {"status line of 100 KB", "HTTP/1.1 200 " + std::string(100 * 1024, 'x') + "\r\n"},
      {"header block of 10 MB", "HTTP/1.1 200 OK\r\nSet-Cookie: a=1; Path=/\r\n" + block},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto server = Answering({c.head, "Content-Length: 2\r\n\r\nok"});
    ExpectNoResponse(Fetch(server->Url("/big-head")));
  }
}

TEST_F(HostileServer, TenThousandSetCookieLinesAreAllGathered) {
  constexpr int kCount = 10000;
  std::string head = "HTTP/1.1 200 OK\r\n";
  TextValue items;
  TextValue itemsWithoutBlanks;
  for (int i = 0; i < kCount; ++i) {
    // Short lines: the whole block stays under libcurl's 300 KB limit.
    const std::string item = "c" + std::to_string(i) + "=1";
    head += "Set-Cookie: " + item + ";\r\n";
    items += (i ? "; " : "") + item;
    itemsWithoutBlanks += (i ? ";" : "") + item;
  }
  auto server = Answering({head + "Content-Length: 4\r\n\r\nbody"});

  {
    SCOPED_TRACE("cookie string supplied: every cookie merged into it");
    const Outputs merged = Fetch(server->Url("/cookies"), false, TextValue("old=1"));
    EXPECT_EQ(merged.body.view(), "body");
    EXPECT_THAT(merged.responseHeaders, StartsWith("HTTP/1.1 200 OK\r\nSet-Cookie: c0=1;\r\n"));
    EXPECT_EQ(merged.responseCookies, itemsWithoutBlanks);
    EXPECT_EQ(merged.cookies, items + "; old=1");
    EXPECT_LT(merged.took, kHung);
  }
  {
    SCOPED_TRACE("cookies left to the platform's store");
    const Outputs stored = Fetch(server->Url("/cookies"));
    EXPECT_EQ(stored.body.view(), "body");
    EXPECT_EQ(stored.responseCookies, items);
  }
}

TEST_F(HostileServer, RedirectLoopEndsWithTheLastRedirect) {
  LoopbackServer server;
  server.Route("/loop", test::RedirectResponse(302, "/loop"));
  const Outputs out = Fetch(server.Url("/loop"));
  // The first request and ten hops; the eleventh answer is what the request then holds.
  EXPECT_EQ(server.RequestCount(), 11u);
  EXPECT_THAT(out.responseHeaders, StartsWith("HTTP/1.1 302 "));
  EXPECT_EQ(out.redirectTarget, "/loop");
  EXPECT_EQ(out.body.view(), "redirect\n");
  EXPECT_LT(out.took, kHung);
}

TEST_F(HostileServer, RedirectToAnotherSchemeIsHandedBackUnfollowed) {
  LoopbackServer server;
  const std::string self = "127.0.0.1:" + std::to_string(server.Port());
  const std::string locations[] = {
      "file:///etc/passwd",
      "ftp://" + self + "/x",
      "gopher://" + self + "/",
      "ws://" + self + "/",
      "javascript:alert(1)",
      "data:text/html,hi",
      "dict://" + self + "/",
      "http:",
      "https://",
  };
  for (const std::string& location : locations) {
    SCOPED_TRACE(location);
    server.ClearRecording();
    server.Route("/go", test::RedirectResponse(302, location));
    const Outputs out = Fetch(server.Url("/go"));
    EXPECT_EQ(server.RequestCount(), 1u);
    EXPECT_THAT(out.responseHeaders, StartsWith("HTTP/1.1 302 "));
    EXPECT_EQ(out.redirectTarget, location);
    EXPECT_EQ(out.body.view(), "redirect\n");
  }
}

TEST_F(HostileServer, LocationWithBlanksAndHighBytes) {
  const std::string location = "/a b/\xD6\xD0\xCE\xC4 x?q=\xFF y";
  LoopbackServer server;
  server.Route("/go", test::RawResponse(302, {{"Location", location + "  "}}, "moved"));
  server.Route("*", test::RawResponse(200, {}, "arrived"));

  SCOPED_TRACE("not followed: the target comes back byte for byte, trimmed");
  const Outputs handedBack = Fetch(server.Url("/go"), true);
  EXPECT_EQ(handedBack.redirectTarget, location);
  EXPECT_EQ(handedBack.body.view(), "moved");

  SCOPED_TRACE("followed: the next request line stays one line of three parts");
  server.ClearRecording();
  const Outputs followed = Fetch(server.Url("/go"));
  EXPECT_EQ(followed.body.view(), "arrived");
  ASSERT_EQ(server.RequestCount(), 2u);
  const test::Request next = server.Requests()[1];
  EXPECT_EQ(next.method, "GET");
  EXPECT_EQ(next.version, "HTTP/1.1");
  EXPECT_EQ(next.target.find(' '), std::string::npos);
  EXPECT_EQ(test::PercentDecode(next.target), location);
}

TEST_F(HostileServer, BrokenFramingGivesWhatArrivedBeforeIt) {
  const std::string excess(1024 * 1024, 'x');
  struct Case {
    const char* name;
    std::string answer;
    std::string body;
  };
  const Case cases[] = {
      {"chunked body with a bad size line",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\nzz\r\nmore\r\n0\r\n\r\n",
       "hello"},
      {"chunk size beyond any length",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\nffffffffffffffffff\r\nx",
       "hello"},
      {"body far longer than its Content-Length",
       "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nfirst" + excess, "first"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server;
    server.Route("/broken", c.answer);
    server.Route("/next", test::RawResponse(200, {}, "fresh"));
    const Outputs out = Fetch(server.Url("/broken"));
    EXPECT_THAT(out.responseHeaders, StartsWith("HTTP/1.1 200 OK\r\n"));
    EXPECT_EQ(out.body.view(), c.body);
    EXPECT_LT(out.took, kHung);
    // Nothing left over from the broken answer is read as the next one.
    EXPECT_EQ(Fetch(server.Url("/next")).body.view(), "fresh");
  }
}

TEST_F(HostileServer, TrickleWithinTheStallLimitArrivesWhole) {
  // One byte a second for six seconds, three times the stall limit: the limit is on silence,
  // not on the length of the transfer.
  hooks_.SetStallLimit(std::chrono::seconds(2));
  const std::string body = "abcdef";
  LoopbackServer server(Tls::kNone, [&](Connection& conn) {
    if (!conn.ReadRequest()) return;
    conn.Write("HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\n");
    for (char byte : body) {
      conn.Sleep(std::chrono::seconds(1));
      if (!conn.Write(std::string(1, byte))) return;
    }
  });
  const Outputs out = Fetch(server.Url("/trickle"));
  EXPECT_EQ(out.body.view(), body);
  EXPECT_THAT(out.responseHeaders, StartsWith("HTTP/1.1 200 OK\r\n"));
}

TEST_F(HostileServer, TlsBrokenOffDuringTheHandshakeIsAFailedExchange) {
  struct Case {
    const char* name;
    void (*serve)(Connection&);
  };
  const Case cases[] = {
      {"closes before reading", [](Connection& conn) { conn.Close(); }},
      {"closes after the client's hello",
       [](Connection& conn) {
         conn.ReadSome(std::chrono::seconds(5));
         conn.Close();
       }},
      {"resets after the client's hello",
       [](Connection& conn) {
         conn.ReadSome(std::chrono::seconds(5));
         conn.Reset();
       }},
      {"answers the hello in plain HTTP",
       [](Connection& conn) {
         conn.ReadSome(std::chrono::seconds(5));
         conn.Write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
         conn.Close();
       }},
      {"half a TLS record, then closes",
       [](Connection& conn) {
         conn.ReadSome(std::chrono::seconds(5));
         conn.Write(std::string("\x16\x03\x03\x40\x00\x02\x00\x00", 8));
         conn.Close();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server(Tls::kNone, c.serve);
    ExpectNoResponse(Fetch("https://127.0.0.1:" + std::to_string(server.Port()) + "/share"));
  }
}

}  // namespace
}  // namespace vq
