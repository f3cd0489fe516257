// SPDX-License-Identifier: MIT
// Exchange through the entries bound by name from Wine's WinINet, against the loopback servers
// of scripts/test-windows: the status and final address it asks the platform for, and how it
// judges a body that the server cuts short. Where Wine answers otherwise than the Linux layer
// (exchange_wire_posix_test.cpp), the case says so.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "tests/win32/end_browser_session.h"
#include "tests/win32/test_server.h"
#include "web/exchange.h"
#include "web/wininet.h"

namespace vq {
namespace {

using namespace std::chrono_literals;

std::string Plain(const std::string& path) {
  return "http://127.0.0.1:" + std::to_string(test::ServerPort()) + path;
}

struct Fetched {
  ExchangeOutcome outcome;
  std::string body;
};

Fetched Fetch(const std::string& url, bool noRedirect = false, std::uint32_t maxTimeMs = 0) {
  ExchangeRequest request;
  request.url = url;
  request.noRedirect = noRedirect;
  request.connectTimeoutMs = 10000;
  request.maxTimeMs = maxTimeMs;
  Fetched fetched;
  fetched.outcome = Exchange(request, [&](std::string_view bytes) {
    fetched.body.append(bytes);
    return true;
  });
  return fetched;
}

class ExchangeWine : public ::testing::Test {
 protected:
  void SetUp() override { wine_test::ForgetSessionCookies(); }
};

TEST_F(ExchangeWine, StatusAndFinalAddress) {
  struct Case {
    const char* name;
    std::string url;
    bool noRedirect;
    std::uint32_t status;
    std::string finalAddress;
    std::string body;
  };
  const std::string missing = Plain("/status?code=404");
  const std::string redirect = Plain("/redirect?to=" + test::Encoded(missing));
  const Case cases[] = {
      {"plain", Plain("/v/clip.mp4"), false, 200, Plain("/v/clip.mp4"), "clip-mp4\n"},
      {"redirect followed", redirect, false, 404, missing, "status 404\n"},
      {"redirect not followed", redirect, true, 302, redirect, "redirect\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Fetched f = Fetch(c.url, c.noRedirect);
    EXPECT_TRUE(f.outcome.responded);
    EXPECT_EQ(f.outcome.status, c.status);
    EXPECT_EQ(f.outcome.finalAddress, c.finalAddress);
    EXPECT_EQ(f.body, c.body);
    EXPECT_EQ(f.outcome.contentLength, c.body.size());
    EXPECT_TRUE(f.outcome.complete);
    EXPECT_EQ(f.outcome.error, 0u);
    EXPECT_EQ(f.outcome.responseHeaders.rfind("HTTP/1.1 " + std::to_string(c.status), 0), 0u);
  }
}

// Wine's reads end at a cut as at the end of a body: with success and a count of 0, where the
// Linux layer's read fails with ERROR_INTERNET_CONNECTION_ABORTED. A stated length still shows
// the cut; a chunked body cut before its last chunk cannot be told from a whole one.
TEST_F(ExchangeWine, CutBodies) {
  {
    SCOPED_TRACE("fewer bytes than the stated length");
    const Fetched f = Fetch(Plain("/cut"));
    EXPECT_EQ(f.outcome.status, 200u);
    EXPECT_EQ(f.body, "abc");
    EXPECT_EQ(f.outcome.contentLength, 10u);
    EXPECT_FALSE(f.outcome.complete);
    EXPECT_EQ(f.outcome.error, 0u);
  }
  {
    SCOPED_TRACE("chunked, cut before the last chunk");
    const Fetched f = Fetch(Plain("/cut?chunked=1"));
    EXPECT_EQ(f.outcome.status, 200u);
    EXPECT_EQ(f.body, "abc");
    EXPECT_EQ(f.outcome.contentLength, std::nullopt);
    EXPECT_TRUE(f.outcome.complete);
    EXPECT_EQ(f.outcome.error, 0u);
  }
}

TEST_F(ExchangeWine, NoResponseGivesThePlatformsCode) {
  const Fetched f = Fetch("http://127.0.0.1:1/");
  EXPECT_TRUE(f.outcome.opened);
  EXPECT_FALSE(f.outcome.responded);
  EXPECT_EQ(f.outcome.status, 0u);
  EXPECT_EQ(f.outcome.error, wininet::ERROR_INTERNET_CANNOT_CONNECT);
}

// The watchdog closes the request handle from its own thread while a read waits on it. The
// platform's documentation has the close end that read at once, and the Linux layer does so;
// Wine's read waits on until the server ends the stall, and only then does the exchange end,
// as cancelled.
TEST_F(ExchangeWine, MaxTimeClosesTheRequestDuringAStalledRead) {
  const auto started = std::chrono::steady_clock::now();
  const Fetched f = Fetch(Plain("/stall?ms=2000"), false, 300);
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_GE(took, 2s);
  EXPECT_LT(took, 10s);
  EXPECT_TRUE(f.outcome.cancelled);
  EXPECT_FALSE(f.outcome.complete);
  EXPECT_EQ(f.outcome.error, wininet::ERROR_INTERNET_OPERATION_CANCELLED);
  EXPECT_EQ(f.body, "ab");
}

// The low-speed rule is the exchange's own, so it holds on this platform too: a body trickling
// in at 10 bytes a second is given up under a rule of 100 bytes a second over half a second.
// Wine's read waits until its buffer is full (64 bytes, the least the rule asks for) and the
// watchdog's close does not end that wait, so the exchange ends after about 6.4 s, as cancelled.
TEST_F(ExchangeWine, LowSpeedRuleEndsATrickle) {
  ExchangeRequest request;
  request.url = Plain("/trickle?bytes=100&ms=100");
  request.connectTimeoutMs = 10000;
  request.lowSpeedBytes = 100;
  request.lowSpeedMs = 500;
  std::string body;
  const auto started = std::chrono::steady_clock::now();
  const ExchangeOutcome outcome = Exchange(request, [&](std::string_view bytes) {
    body.append(bytes);
    return true;
  });
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_GE(took, 500ms);
  EXPECT_LT(took, 9s);
  EXPECT_TRUE(outcome.tooSlow);
  EXPECT_TRUE(outcome.cancelled);
  EXPECT_FALSE(outcome.complete);
  EXPECT_EQ(outcome.error, wininet::ERROR_INTERNET_OPERATION_CANCELLED);
  EXPECT_LT(body.size(), 100u);
}

}  // namespace
}  // namespace vq
