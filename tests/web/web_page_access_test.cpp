// SPDX-License-Identifier: MIT
// What WebPageAccess hands to the platform and what it makes of the answers, seen through a
// recording entry table.
#include "web/web_page_access.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/web/failure_exits.h"
#include "tests/web/recording_wininet.h"
#include "tests/web/web_page_access_call.h"
#include "web/default_user_agent.h"

namespace vq {
namespace {

using recording::Arg;
using recording::BodyCase;
using recording::Call;
using recording::kConnection;
using recording::kRequest;
using recording::kSession;
using recording::Params;
using recording::RecordingWinInet;
using recording::SendingBody;
using ::testing::ElementsAre;
using wininet::DWORD;
using wininet::INTERNET_PORT;

const std::string kDefaultTail =
    "\r\nAccept: */*\r\nAccept-Language: zh-cn\r\nContent-Type: application/x-www-form-urlencoded";

// A caller who supplies every by-reference parameter, each holding a recognisable text.
Params AllSupplied() {
  Params p;
  p.method = 1;
  p.postText = "text-before";
  p.cookies = "c=before";
  p.responseCookies = "rc-before";
  p.headers = "X-Before: 1";
  p.redirectTarget = "rt-before";
  p.postBytes = ByteBuffer("pb-before");
  p.proxy = "proxy:1";
  p.responseHeaders = "rh-before";
  return p;
}

void ExpectUntouched(const Params& p) {
  const Params before = AllSupplied();
  EXPECT_EQ(p.postText, before.postText);
  EXPECT_EQ(p.cookies, before.cookies);
  EXPECT_EQ(p.responseCookies, before.responseCookies);
  EXPECT_EQ(p.headers, before.headers);
  EXPECT_EQ(p.redirectTarget, before.redirectTarget);
  EXPECT_EQ(p.postBytes, before.postBytes);
  EXPECT_EQ(p.proxy, before.proxy);
  EXPECT_EQ(p.responseHeaders, before.responseHeaders);
}

TEST(WebPageAccessTest, ResolveCallReachesThePlatformExactly) {
  RecordingWinInet fake;
  fake.chunks = {"<html>"};
  fake.headerBlock = "HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\n";
  const ByteBuffer body = WebPageAccess("https://v.example.com/s/AbC?x=1");

  EXPECT_EQ(body.view(), "<html>");
  EXPECT_THAT(fake.log,
              ElementsAre("InternetOpenA", "InternetConnectA", "HttpOpenRequestA",
                          "HttpSendRequestA(text)", "InternetReadFile", "InternetReadFile",
                          "HttpQueryInfoA", "InternetCloseHandle(request)",
                          "InternetCloseHandle(connection)", "InternetCloseHandle(session)"));
  ASSERT_EQ(fake.opens.size(), 1u);
  EXPECT_EQ(fake.opens[0].agent, Arg(DefaultUserAgent));
  EXPECT_EQ(fake.opens[0].agent,
            Arg("Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1; KESTA; .NET CLR 2.0.50727; "
                ".NET CLR 3.0.04506.648; .NET CLR 3.5.21022)"));
  EXPECT_EQ(fake.opens[0].accessType, 1u);
  EXPECT_EQ(fake.opens[0].proxy, std::nullopt);
  EXPECT_EQ(fake.opens[0].bypass, std::nullopt);
  EXPECT_EQ(fake.opens[0].flags, 0u);

  const auto& connect = fake.connects.at(0);
  EXPECT_EQ(connect.session, kSession);
  EXPECT_EQ(connect.server, Arg("v.example.com"));
  EXPECT_EQ(connect.port, 443);
  EXPECT_EQ(connect.user, std::nullopt);
  EXPECT_EQ(connect.password, std::nullopt);
  EXPECT_EQ(connect.service, 3u);
  EXPECT_EQ(connect.flags, 0u);
  EXPECT_EQ(connect.context, 0u);

  const auto& request = fake.requests.at(0);
  EXPECT_EQ(request.connection, kConnection);
  EXPECT_EQ(request.verb, Arg("GET"));
  EXPECT_EQ(request.object, Arg("/s/AbC?x=1"));
  EXPECT_EQ(request.version, Arg("HTTP/1.1"));
  EXPECT_EQ(request.referrer, std::nullopt);
  EXPECT_TRUE(request.acceptTypesNull);
  EXPECT_EQ(request.flags, 0x80800010u);
  EXPECT_EQ(request.context, 0u);

  const auto& send = fake.sends.at(0);
  EXPECT_TRUE(send.textForm);
  EXPECT_EQ(send.request, kRequest);
  EXPECT_EQ(send.headers, Arg("Referer: https://v.example.com/s/AbC?x=1" + kDefaultTail));
  EXPECT_EQ(send.headersLength, send.headers->size());
  EXPECT_TRUE(send.headersZeroEnded);
  EXPECT_FALSE(send.bodyNull);  // the text form gets an empty text, not a null pointer
  EXPECT_EQ(send.bodyLength, 0u);

  const auto& query = fake.queries.at(0);
  EXPECT_EQ(query.request, kRequest);
  EXPECT_EQ(query.level, 22u);
  EXPECT_EQ(query.lengthOnEntry, 5000u);
  EXPECT_EQ(query.bufferOnEntry, std::string(5000, ' '));
  EXPECT_TRUE(query.indexNull);
}

TEST(WebPageAccessTest, AgentTextComesFromHeaders) {
  struct Case {
    const char* headers;
    const char* agent;
  };
  const Case cases[] = {
      {"", DefaultUserAgent},
      {"X-A: 1", DefaultUserAgent},
      {"User-Agent: Foo", "Foo"},  // no line end after it: the whole text's first value
      {"user-agent:  Bar Baz \r\nX-A: 1", "Bar Baz"},
      {"X-A: 1\r\nUSER-AGENT: Q\r\n", "Q"},
      // An empty value falls back to the whole text's first value; line ends are not trimmed.
      {"User-Agent:\r\n", "\r\n"},
      {"X-A: 1\r\nUser-Agent:   \r\n", "1\r\nUser-Agent:   \r\n"},
      {"X-A: v\r\nUser-Agent: Foo", "v\r\nUser-Agent: Foo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.headers);
    RecordingWinInet fake;
    TextValue headers = c.headers;
    WebPageAccess("http://a.b/", 0, nullptr, nullptr, nullptr, &headers);
    ASSERT_EQ(fake.opens.size(), 1u);
    EXPECT_EQ(fake.opens[0].agent, Arg(c.agent));
    // A User-Agent line is also sent as a header line.
    EXPECT_EQ(fake.sends.at(0).headers->substr(0, std::string(c.headers).size()), c.headers);
  }
}

TEST(WebPageAccessTest, AccessTypeAndProxyList) {
  struct Case {
    const char* name;
    std::optional<TextValue> proxy;
    DWORD accessType;
    Arg proxyList;
    Arg bypass;
  };
  const Case cases[] = {
      {"left out", std::nullopt, 1, std::nullopt, std::nullopt},
      {"empty", TextValue(), 3, Arg("http="), Arg("")},
      {"host and port", TextValue("10.0.0.1:8080"), 3, Arg("http=10.0.0.1:8080"), Arg("")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingWinInet fake;
    Params p;
    p.proxy = c.proxy;
    Call("http://a.b/", p);
    ASSERT_EQ(fake.opens.size(), 1u);
    EXPECT_EQ(fake.opens[0].accessType, c.accessType);
    EXPECT_EQ(fake.opens[0].proxy, c.proxyList);
    EXPECT_EQ(fake.opens[0].bypass, c.bypass);
    EXPECT_EQ(fake.opens[0].flags, 0u);
  }
}

TEST(WebPageAccessTest, ConnectionAndObjectNameFromTheAddress) {
  struct Case {
    const char* url;
    const char* host;
    INTERNET_PORT port;
    const char* object;
  };
  const Case cases[] = {
      {"https://a.b.c:8443/x/y?z", "a.b.c", 8443, "/x/y?z"},
      {"HTTPS://A.B.Cd/X", "a.b.cd", 443, "/X"},
      {"a.b.c/v/1", "a.b.c", 80, "/v/1"},
      {"http://a.b:/x", "a.b", 0, "/x"},
      {"http://a.b:65535/", "a.b", 65535, "/"},
      {"", "", 80, "/"},
      // An address handed along in the query is no place to connect to.
      {"127.0.0.1:8080/p?next=http://other.host/", "127.0.0.1", 8080, "/p?next=http://other.host/"},
      // IPv6 literals keep their brackets, as the platform wants them for the Host line.
      {"http://[::1]:8080/x", "[::1]", 8080, "/x"},
      {"HTTPS://[FE80::1]/X", "[fe80::1]", 443, "/X"},
      // The fragment stays behind.
      {"http://a.b/x?y#z", "a.b", 80, "/x?y"},
      {"http://a.b/#z", "a.b", 80, "/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    RecordingWinInet fake;
    WebPageAccess(c.url);
    ASSERT_EQ(fake.connects.size(), 1u);
    EXPECT_EQ(fake.connects[0].server, Arg(c.host));
    EXPECT_EQ(fake.connects[0].port, c.port);
    EXPECT_EQ(fake.requests.at(0).object, Arg(c.object));
  }
}

TEST(WebPageAccessTest, FlagWord) {
  struct Case {
    const char* url;
    bool cookiesSupplied;
    bool noRedirect;
    DWORD flags;
  };
  const Case cases[] = {
      {"http://a.b/", false, false, 0x80004010},
      {"https://a.b/", false, false, 0x80800010},
      {"HTTPS://a.b/", false, false, 0x80800010},
      {"HttpS:x", false, false, 0x80800010},  // only the first five bytes count
      {"a.b/x", false, false, 0x80004010},
      {"http://a.b/", true, false, 0x80084010},
      {"http://a.b/", false, true, 0x80204010},
      {"https://a.b/", true, true, 0x80A80010},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.url) + (c.cookiesSupplied ? " cookies" : "") +
                 (c.noRedirect ? " no-redirect" : ""));
    RecordingWinInet fake;
    Params p;
    if (c.cookiesSupplied) p.cookies = "";  // supplied empty still counts
    p.noRedirect = c.noRedirect;
    Call(c.url, p);
    ASSERT_EQ(fake.requests.size(), 1u);
    EXPECT_EQ(fake.requests[0].flags, c.flags);
  }
}

TEST(WebPageAccessTest, HeaderTextBuiltInTheCallersVariable) {
  const std::string url = "http://a.b/p";
  struct Case {
    const char* name;
    std::optional<TextValue> headers;
    std::optional<TextValue> cookies;
    std::string sent;
  };
  const Case cases[] = {
      {"left out", std::nullopt, std::nullopt, "Referer: " + url + kDefaultTail},
      {"empty", TextValue(), std::nullopt, "Referer: " + url + kDefaultTail},
      {"own line", TextValue("X-A: 1"), std::nullopt, "X-A: 1\r\nReferer: " + url + kDefaultTail},
      {"ends in a line end", TextValue("X-A: 1\r\n"), std::nullopt,
       "X-A: 1\r\n\r\nReferer: " + url + kDefaultTail},
      {"lower-case referer", TextValue("referer: r"), std::nullopt,
       "referer: r\r\nReferer: " + url + kDefaultTail},
      {"X-Accept counts as Accept", TextValue("X-Accept: y"), std::nullopt,
       "X-Accept: y\r\nReferer: " + url +
           "\r\nAccept-Language: zh-cn\r\nContent-Type: application/x-www-form-urlencoded"},
      {"all present", TextValue("Referer: r\r\nAccept: a\r\nAccept-Language: l\r\nContent-Type: t"),
       std::nullopt, "Referer: r\r\nAccept: a\r\nAccept-Language: l\r\nContent-Type: t"},
      {"Accept-Language is no Accept line", TextValue("Accept-Language: de"), std::nullopt,
       "Accept-Language: de\r\nReferer: " + url +
           "\r\nAccept: */*\r\nContent-Type: application/x-www-form-urlencoded"},
      {"cookies supplied empty", std::nullopt, TextValue(), "Referer: " + url + kDefaultTail},
      {"cookies", std::nullopt, TextValue("a=1; b=2"),
       "Referer: " + url + kDefaultTail + "\r\nCookie: a=1; b=2"},
      {"cookie line never searched for", TextValue("Cookie: z=9"), TextValue("a=1"),
       "Cookie: z=9\r\nReferer: " + url + kDefaultTail + "\r\nCookie: a=1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingWinInet fake;
    Params p;
    p.headers = c.headers;
    p.cookies = c.cookies;
    Call(url, p);
    ASSERT_EQ(fake.sends.size(), 1u);
    EXPECT_EQ(fake.sends[0].headers, Arg(c.sent));
    EXPECT_EQ(fake.sends[0].headersLength, c.sent.size());
    if (c.headers) {
      EXPECT_EQ(p.headers, c.sent);
    }
  }
}

TEST(WebPageAccessTest, VerbAndBody) {
  struct Case {
    BodyCase given;
    bool textForm;
    bool bodyNull;
    std::optional<ByteBuffer> postBytesAfter;
  };
  const std::string zeros("a\0b\0", 4);
  const Case cases[] = {
      {{"GET sends no body", 0, TextValue("abc"), ByteBuffer("xyz"), "GET", ""},
       true,
       false,
       ByteBuffer("xyz")},
      {{"POST from PostText", 1, TextValue("abc"), ByteBuffer(), "POST", "abc"},
       false,
       false,
       ByteBuffer("abc")},
      {{"POST from PostText, PostBytes left out", 1, TextValue("abc"), std::nullopt, "POST", "abc"},
       false,
       false,
       std::nullopt},
      {{"POST with PostBytes ignores PostText", 1, TextValue("abc"), ByteBuffer(zeros), "POST",
        zeros},
       false,
       false,
       ByteBuffer(zeros)},
      {{"POST with nothing: zero bytes, null body", 1, TextValue(), ByteBuffer(), "POST", ""},
       false,
       true,
       ByteBuffer()},
      {{"POST with everything left out", 1, std::nullopt, std::nullopt, "POST", ""},
       false,
       true,
       std::nullopt},
      {{"method 2: GET with a body", 2, TextValue("q=1"), ByteBuffer(), "GET", "q=1"},
       false,
       false,
       ByteBuffer("q=1")},
      {{"method -1: GET with a body", -1, std::nullopt, ByteBuffer("b"), "GET", "b"},
       false,
       false,
       ByteBuffer("b")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given.name);
    RecordingWinInet fake;
    Params p = SendingBody(c.given, Params());
    Call("http://a.b/", p);
    ASSERT_EQ(fake.sends.size(), 1u);
    EXPECT_EQ(fake.requests.at(0).verb, Arg(c.given.verb));
    EXPECT_EQ(fake.sends[0].textForm, c.textForm);
    EXPECT_EQ(fake.sends[0].bodyNull, c.bodyNull);
    EXPECT_EQ(fake.sends[0].body, c.given.body);
    EXPECT_EQ(fake.sends[0].bodyLength, c.given.body.size());
    EXPECT_EQ(p.postBytes, c.postBytesAfter);
  }
}

TEST(WebPageAccessTest, FailureExitsCloseWhatWasOpenedAndTouchNothing) {
  for (const test::FailureExit& c : test::FailureExits()) {
    SCOPED_TRACE(c.name);
    RecordingWinInet fake;
    fake.failOpen = c.failOpen;
    fake.failConnect = c.failConnect;
    fake.failRequest = c.failRequest;
    fake.chunks = {"never read"};
    fake.headerBlock = "HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\n\r\n";
    Params p = AllSupplied();
    EXPECT_TRUE(Call("http://a.b/", p).empty());
    EXPECT_EQ(fake.log, c.log);
    ExpectUntouched(p);
  }
}

TEST(WebPageAccessTest, PortOutOfRangeTakesTheFailedConnectionsExit) {
  // Each of these, cut to 16 bits, would be another port: 65536 + 80 is 80, -65456 is 80.
  for (const char* url : {"http://a.b:65536/", "http://a.b:65616/", "http://a.b:-1/",
                          "http://a.b:-65456/", "http://[::1]:83616/"}) {
    SCOPED_TRACE(url);
    RecordingWinInet fake;
    fake.chunks = {"never read"};
    fake.headerBlock = "HTTP/1.1 200 OK\r\n\r\n";
    Params p = AllSupplied();
    EXPECT_TRUE(Call(url, p).empty());
    EXPECT_EQ(fake.log,
              (std::vector<std::string>{"InternetOpenA", "InternetCloseHandle(session)"}));
    ExpectUntouched(p);
  }
}

TEST(WebPageAccessTest, UrlWithALineBreakMakesNoRequest) {
  const char* const urls[] = {
      "see\r\nX-Forged: 1 http://a.b/",
      "http://a.b/x\nX-Forged: 1",
      "http://a.b/x\r",
      "http://a\rb/",
  };
  for (const char* url : urls) {
    SCOPED_TRACE(url);
    RecordingWinInet fake;
    fake.chunks = {"body"};
    fake.headerBlock = "HTTP/1.1 200 OK\r\n\r\n";
    Params p = AllSupplied();
    EXPECT_TRUE(Call(url, p).empty());
    EXPECT_TRUE(fake.log.empty());
    ExpectUntouched(p);
  }
  // Other control bytes are the platform's to refuse; they do not stop the call here.
  RecordingWinInet fake;
  WebPageAccess("http://a.b/x\ty");
  EXPECT_EQ(fake.requests.at(0).object, Arg("/x\ty"));
}

TEST(WebPageAccessTest, ReadLoopTakesEveryChunkUntilACountOfZero) {
  RecordingWinInet fake;
  const std::string full(1024, 'x');
  const std::string zeros("\0\0z\0", 4);
  fake.chunks = {full, "a", zeros, full, std::string(1, '\0')};
  fake.headerBlock = "HTTP/1.1 200 OK\r\n\r\n";
  const ByteBuffer body = WebPageAccess("http://a.b/");
  EXPECT_EQ(body.view(), full + "a" + zeros + full + std::string(1, '\0'));
  ASSERT_EQ(fake.reads.size(), fake.chunks.size() + 1);
  for (const auto& read : fake.reads) {
    EXPECT_EQ(read.request, kRequest);
    EXPECT_EQ(read.wanted, 1024u);
    EXPECT_TRUE(read.bufferZeroed);  // a fresh zeroed buffer for every read
  }
}

TEST(WebPageAccessTest, EmptyBodyAndNoResponse) {
  RecordingWinInet fake;  // no chunks, no header block: the send reached nobody
  Params p;
  p.responseCookies = "old";
  p.redirectTarget = "";
  p.responseHeaders = "old";
  EXPECT_TRUE(Call("http://a.b/", p).empty());
  EXPECT_EQ(p.responseHeaders, std::string(5000, ' '));
  EXPECT_EQ(p.responseCookies, "");
  EXPECT_EQ(p.redirectTarget, std::string(5000, ' '));
  EXPECT_EQ(fake.reads.size(), 1u);
  EXPECT_EQ(fake.queries.size(), 1u);  // a failed query without a size asked for is not repeated
}

TEST(WebPageAccessTest, HeaderScan) {
  struct Case {
    const char* name;
    std::string block;
    std::string redirectBefore;
    std::string responseCookies;
    std::string redirectTarget;  // "=block": the whole header block
  };
  const Case cases[] = {
      {"two cookies with attributes",
       "HTTP/1.1 200 OK\r\nSet-Cookie: a=1; Path=/\r\nSet-Cookie: b=2; HttpOnly\r\n\r\n", "",
       "a=1; b=2", "=block"},
      {"a cookie without attributes, alone", "HTTP/1.1 200 OK\r\nSet-Cookie: x=1\r\n\r\n", "",
       "x=1", "=block"},
      {"a cookie without attributes after one with",
       "HTTP/1.1 200 OK\r\nSet-Cookie: a=1; Path=/\r\nSet-Cookie:  x=1  \r\n\r\n", "", "a=1; x=1",
       "=block"},
      {"a cookie without attributes before one with",
       "HTTP/1.1 200 OK\r\nSet-Cookie: x=1\r\nSet-Cookie: a=1;\r\n\r\n", "", "x=1; a=1", "=block"},
      {"an empty value still adds its separator",
       "HTTP/1.1 200 OK\r\nSet-Cookie: ;x\r\nSet-Cookie: a=1;\r\n\r\n", "", "; a=1", "=block"},
      {"Set-Cookie without its colon", "HTTP/1.1 200 OK\r\nX-Set-Cookie-Note: n=1;\r\n\r\n", "", "",
       "=block"},
      {"the marker is matched without regard to case once the line holds Set-Cookie",
       "HTTP/1.1 200 OK\r\nSet-Cookie2 set-cookie: q=1; x\r\n\r\n", "", "q=1", "=block"},
      {"lower-case names are not recognised",
       "HTTP/1.1 302 Found\r\nlocation: http://c.d/\r\nset-cookie: a=1;\r\n\r\n", "", "", "=block"},
      {"no cookie line", "HTTP/1.1 200 OK\r\n\r\n", "", "", "=block"},
      {"Location trimmed", "HTTP/1.1 302 Found\r\nLocation:   http://c.d/x  \r\n\r\n", "", "",
       "http://c.d/x"},
      {"the last Location wins",
       "HTTP/1.1 302 Found\r\nLocation: http://one/\r\nLocation: http://two/\r\n\r\n", "", "",
       "http://two/"},
      {"Content-Location counts", "HTTP/1.1 200 OK\r\nContent-Location: /c\r\n\r\n", "", "", "/c"},
      {"an empty Location falls back to the block", "HTTP/1.1 302 Found\r\nLocation:\r\n\r\n", "",
       "", "=block"},
      {"a prior target stays without a Location line", "HTTP/1.1 200 OK\r\n\r\n", "kept", "",
       "kept"},
      {"a Location line replaces a prior target", "HTTP/1.1 301 Moved\r\nLocation: /n\r\n\r\n",
       "kept", "", "/n"},
      {"one line may be both", "HTTP/1.1 302 Found\r\nSet-Cookie: Location: /z; a\r\n\r\n", "",
       "Location: /z", "Location: /z; a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingWinInet fake;
    fake.headerBlock = c.block;
    Params p;
    p.responseCookies = "old";
    p.redirectTarget = c.redirectBefore;
    p.responseHeaders = TextValue();
    Call("http://a.b/", p);
    EXPECT_EQ(p.responseHeaders, c.block);
    EXPECT_EQ(p.responseCookies, c.responseCookies);
    EXPECT_EQ(p.redirectTarget, c.redirectTarget == "=block" ? c.block : c.redirectTarget);
  }
}

TEST(WebPageAccessTest, LargeHeaderBlockIsQueriedAgainWithTheSizeAskedFor) {
  std::string block = "HTTP/1.1 302 Found\r\nSet-Cookie: big=1; Path=/\r\n";
  while (block.size() < 9000) block += "X-Padding: " + std::string(80, 'p') + "\r\n";
  block += "Location: http://c.d/next\r\nSet-Cookie: last=2\r\n\r\n";

  RecordingWinInet fake;
  fake.headerBlock = block;
  Params p;
  p.cookies = "old=0";
  p.responseCookies = TextValue();
  p.redirectTarget = TextValue();
  p.responseHeaders = TextValue();
  Call("http://a.b/", p);
  ASSERT_EQ(fake.queries.size(), 2u);
  EXPECT_EQ(fake.queries[0].lengthOnEntry, 5000u);
  EXPECT_EQ(fake.queries[1].lengthOnEntry, block.size() + 1);
  EXPECT_EQ(p.responseHeaders, block);
  EXPECT_EQ(p.responseCookies, "big=1;last=2");
  EXPECT_EQ(p.redirectTarget, "http://c.d/next");
  EXPECT_EQ(p.cookies, "big=1; last=2; old=0");
  EXPECT_EQ(fake.log.back(), "InternetCloseHandle(session)");
}

TEST(WebPageAccessTest, PlatformThatNeverGetsEnoughRoomLeavesTheSpaces) {
  struct Case {
    const char* name;
    DWORD reported;
    std::size_t queries;
  };
  const Case cases[] = {
      {"asks for too little, again and again", 6000, 4},
      {"asks for no more than it had", 5000, 1},
      {"asks for less", 10, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingWinInet fake;
    fake.headerBlock = "HTTP/1.1 200 OK\r\nX: " + std::string(7000, 'x') + "\r\n\r\n";
    fake.reportedNeededLength = c.reported;
    Params p;
    p.responseHeaders = TextValue();
    Call("http://a.b/", p);
    EXPECT_EQ(fake.queries.size(), c.queries);
    EXPECT_EQ(p.responseHeaders, std::string(5000, ' '));
  }
}

TEST(WebPageAccessTest, CookieMergeOnlyWhenCookiesSupplied) {
  const std::string block =
      "HTTP/1.1 200 OK\r\nSet-Cookie: b=3; Path=/\r\nSet-Cookie: q=hello world\r\n\r\n";
  {
    SCOPED_TRACE("supplied");
    RecordingWinInet fake;
    fake.headerBlock = block;
    Params p;
    p.cookies = "a=1; b=2";
    p.responseCookies = TextValue();
    Call("http://a.b/", p);
    EXPECT_EQ(p.cookies, "b=3; q=helloworld; a=1");
    EXPECT_EQ(p.responseCookies, "b=3;q=helloworld");  // the merge removes its blanks in place
  }
  {
    SCOPED_TRACE("supplied empty");
    RecordingWinInet fake;
    fake.headerBlock = block;
    Params p;
    p.cookies = "";
    Call("http://a.b/", p);
    EXPECT_EQ(p.cookies, "b=3; q=helloworld");
  }
  {
    SCOPED_TRACE("left out");
    RecordingWinInet fake;
    fake.headerBlock = block;
    Params p;
    p.responseCookies = TextValue();
    Call("http://a.b/", p);
    EXPECT_EQ(p.responseCookies, "b=3; q=hello world");
    EXPECT_EQ(fake.requests.at(0).flags & 0x00080000u, 0u);
    EXPECT_EQ(fake.sends.at(0).headers->find("Cookie:"), std::string::npos);
  }
}

}  // namespace
}  // namespace vq
