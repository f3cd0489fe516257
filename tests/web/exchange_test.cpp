// SPDX-License-Identifier: MIT
// What Exchange hands to the platform, seen through the recording entry table: the request is
// WebPageAccess's own, argument for argument; what follows the send is the exchange's.
#include "web/exchange.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/web/failure_exits.h"
#include "tests/web/recording_wininet.h"
#include "tests/web/web_page_access_call.h"

namespace vq {
namespace {

using recording::kRequest;
using recording::kSession;
using recording::Params;
using recording::RecordingWinInet;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::Field;

const char* const kBlock = "HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\n";

struct Recorded {
  std::vector<recording::OpenCall> opens;
  std::vector<recording::ConnectCall> connects;
  std::vector<recording::OpenRequestCall> requests;
  std::vector<recording::SendCall> sends;
};

Recorded RequestPart(const RecordingWinInet& fake) {
  return {fake.opens, fake.connects, fake.requests, fake.sends};
}

TEST(ExchangeTest, SameRequestAsWebPageAccess) {
  struct Case {
    const char* name;
    std::string url;
    std::int32_t method;
    TextValue postText;
    std::string postBytes;
    std::optional<TextValue> cookies;
    TextValue headers;
    std::optional<TextValue> proxy;
  };
  const std::vector<Case> cases = {
      {"resolve call", "https://v.example.com/s/AbC?x=1", 0, "", "", std::nullopt, "",
       std::nullopt},
      {"POST as text", "http://a.b:8080/form", 1, "a=1&b=2", "", std::nullopt, "", std::nullopt},
      {"POST as bytes", "http://a.b/form", 1, "ignored", std::string("x\0y", 3), std::nullopt,
       "X-A: 1", std::nullopt},
      {"POST with no body", "http://a.b/form", 1, "", "", std::nullopt, "", std::nullopt},
      {"cookie string and proxy", "HTTP://a.b/c", 0, "", "", TextValue("k=v; m=n"),
       "User-Agent: Mine\r\n", TextValue("p:3128")},
      {"empty cookie string", "http://a.b/", 0, "", "", TextValue(""), "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorded viaPageAccess;
    TextValue headersAfter;
    {
      RecordingWinInet fake;
      fake.headerBlock = kBlock;
      Params p;
      p.method = c.method;
      p.postText = c.postText;
      p.postBytes = ByteBuffer(c.postBytes);
      p.cookies = c.cookies;
      p.headers = c.headers;
      p.proxy = c.proxy;
      recording::Call(c.url, p);
      viaPageAccess = RequestPart(fake);
      headersAfter = *p.headers;
    }
    RecordingWinInet fake;
    fake.headerBlock = kBlock;
    ExchangeRequest request;
    request.url = c.url;
    request.method = c.method;
    request.postText = c.postText;
    request.postBytes = ByteBuffer(c.postBytes);
    request.cookies = c.cookies;
    request.headers = c.headers;
    request.proxy = c.proxy;
    const ExchangeOutcome outcome = Exchange(request, [](std::string_view) { return true; });
    const Recorded viaExchange = RequestPart(fake);
    ASSERT_EQ(viaExchange.sends.size(), 1u);
    EXPECT_TRUE(viaExchange.opens == viaPageAccess.opens);
    EXPECT_TRUE(viaExchange.connects == viaPageAccess.connects);
    EXPECT_TRUE(viaExchange.requests == viaPageAccess.requests);
    EXPECT_TRUE(viaExchange.sends == viaPageAccess.sends)
        << "exchange: " << viaExchange.sends[0].headers.value_or("(null)")
        << "\npage access: " << viaPageAccess.sends.at(0).headers.value_or("(null)");
    EXPECT_EQ(outcome.sentHeaders, headersAfter);
  }
}

// After the send the exchange asks for the status, the address and the header block, then reads
// the body in large blocks; a connect timeout is set on the session before it connects.
TEST(ExchangeTest, QueriesAfterTheSendAndLargeReads) {
  RecordingWinInet fake;
  fake.headerBlock = kBlock;
  fake.chunks = {"abc", "def"};
  ExchangeRequest request;
  request.url = "http://a.b/";
  request.connectTimeoutMs = 2500;
  std::string body;
  const ExchangeOutcome outcome = Exchange(request, [&](std::string_view bytes) {
    body.append(bytes);
    return true;
  });
  EXPECT_THAT(fake.log,
              ElementsAre("InternetOpenA", "InternetSetOptionA", "InternetConnectA",
                          "HttpOpenRequestA", "HttpSendRequestA(text)", "HttpQueryInfoA",
                          "InternetQueryOptionA", "HttpQueryInfoA", "InternetReadFile",
                          "InternetReadFile", "InternetReadFile", "InternetCloseHandle(request)",
                          "InternetCloseHandle(connection)", "InternetCloseHandle(session)"));
  ASSERT_EQ(fake.setOptions.size(), 1u);
  EXPECT_EQ(fake.setOptions[0].handle, kSession);
  EXPECT_EQ(fake.setOptions[0].option, wininet::INTERNET_OPTION_CONNECT_TIMEOUT);
  EXPECT_EQ(fake.setOptions[0].value, 2500u);
  ASSERT_EQ(fake.queries.size(), 2u);
  EXPECT_EQ(fake.queries[0].request, kRequest);
  EXPECT_EQ(fake.queries[0].level,
            wininet::HTTP_QUERY_STATUS_CODE | wininet::HTTP_QUERY_FLAG_NUMBER);
  EXPECT_EQ(fake.queries[0].lengthOnEntry, sizeof(wininet::DWORD));
  EXPECT_EQ(fake.queries[1].level, wininet::HTTP_QUERY_RAW_HEADERS_CRLF);
  EXPECT_THAT(fake.reads, Each(Field(&recording::ReadCall::wanted, 64u * 1024)));
  EXPECT_EQ(body, "abcdef");
  // The fake names no status and no address; the stated length is not reached.
  EXPECT_EQ(outcome.status, 0u);
  EXPECT_EQ(outcome.finalAddress, "");
  EXPECT_TRUE(outcome.responded);
  EXPECT_EQ(outcome.contentLength, 6u);
  EXPECT_TRUE(outcome.complete);
}

TEST(ExchangeTest, FailureExitsCloseWhatWasOpened) {
  for (const test::FailureExit& c : test::FailureExits()) {
    SCOPED_TRACE(c.name);
    RecordingWinInet fake;
    fake.failOpen = c.failOpen;
    fake.failConnect = c.failConnect;
    fake.failRequest = c.failRequest;
    ExchangeRequest request;
    request.url = "http://a.b/";
    bool sinkCalled = false;
    const ExchangeOutcome outcome = Exchange(request, [&](std::string_view) {
      sinkCalled = true;
      return true;
    });
    EXPECT_EQ(fake.log, c.log);
    EXPECT_FALSE(outcome.opened);
    EXPECT_FALSE(outcome.responded);
    EXPECT_FALSE(sinkCalled);
  }
}

}  // namespace
}  // namespace vq
