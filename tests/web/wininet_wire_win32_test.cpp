// What Wine's WinINet puts on the wire for the calls the web access makes, through the entries
// bound by name. Where Wine does something other than the Linux layer (tests/web/curl), the case
// says so: those cases assert what Wine does, so that the difference stays visible.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/win32/test_server.h"
#include "tests/win32/wininet_client.h"

namespace vq::wine_test {
namespace {

constexpr wi::DWORD kBaseFlags = wi::INTERNET_FLAG_RELOAD | wi::INTERNET_FLAG_NEED_FILE;

class WineWire : public ::testing::Test {
 protected:
  // Each case starts with an empty cookie store, so that no cookie of an earlier case shows up
  // on the wire.
  void SetUp() override { ForgetSessionCookies(); }

  Call To(std::string object) const {
    Call call;
    call.port = test::ServerPort();
    call.object = std::move(object);
    return call;
  }
  // An HTTPS call; the certificate names localhost (and 127.0.0.1, see below).
  Call ToTls(std::string object) const {
    Call call = To(std::move(object));
    call.host = "localhost";
    call.port = test::TlsPort();
    call.flags |= wi::INTERNET_FLAG_SECURE;
    return call;
  }
  std::string Host() const { return "Host: 127.0.0.1:" + std::to_string(test::ServerPort()); }
  std::string TlsHost() const { return "Host: localhost:" + std::to_string(test::TlsPort()); }

  // The raw request that reached /echo for the call.
  static std::string Sent(const Call& call) {
    const Result result = Fetch(call);
    EXPECT_TRUE(result.sent) << "error " << result.send_error;
    EXPECT_EQ(result.Status(), 200) << (result.raw_headers ? *result.raw_headers : "no headers");
    return result.body;
  }
};

TEST_F(WineWire, GetCarriesOnlyHostAndAgent) {
  // Same as the Linux layer: no Accept, Connection, Cache-Control or Pragma of the platform's
  // own, even with INTERNET_FLAG_RELOAD.
  EXPECT_EQ(Sent(To("/echo?a=b")),
            "GET /echo?a=b HTTP/1.1\r\n" + Host() + "\r\nUser-Agent: vq-agent\r\n\r\n");
}

TEST_F(WineWire, BodiesAndContentLength) {
  struct Case {
    std::string verb;
    std::optional<std::string> body;
    std::string lines;  // after the request line, up to the blank line, then the body
  };
  // Wine puts Content-Length straight after Host; the Linux layer puts it after the caller's
  // lines. The framing itself (when Content-Length appears, its value, the body) is the same.
  const std::string agent = "User-Agent: vq-agent\r\n";
  const std::vector<Case> cases = {
      {"POST", std::string("a=1&b=\0z", 8),
       "Content-Length: 8\r\n" + agent + "\r\n" + std::string("a=1&b=\0z", 8)},
      {"POST", std::string(), "Content-Length: 0\r\n" + agent + "\r\n"},
      {"POST", std::nullopt, "Content-Length: 0\r\n" + agent + "\r\n"},
      {"GET", std::string("xyz"), "Content-Length: 3\r\n" + agent + "\r\nxyz"},
      {"GET", std::string(), agent + "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.verb + " " + (c.body ? "\"" + *c.body + "\"" : "(no body)"));
    Call call = To("/echo");
    call.verb = c.verb;
    call.body = c.body;
    EXPECT_EQ(Sent(call), c.verb + " /echo HTTP/1.1\r\n" + Host() + "\r\n" + c.lines);
  }
}

TEST_F(WineWire, HeaderTextRules) {
  struct Case {
    const char* name;
    std::string text;
    std::string lines;  // the lines after Host and User-Agent
  };
  const std::vector<Case> cases = {
      {"split at CR, at LF and at CRLF; blank lines skipped", "X-A: 1\rX-B: 2\n\r\nX-C: 3\r\n",
       "X-A: 1\r\nX-B: 2\r\nX-C: 3\r\n"},
      // Wine stops at the first line without a colon and drops the rest of the text; the Linux
      // layer drops that line alone.
      // Lines without a colon are dropped, but when the text starts with one, Wine drops the
      // whole text; the Linux layer drops such lines wherever they are.
      {"line without a colon dropped", "X-A: 1\r\ngarbage\r\nX-B: 2", "X-A: 1\r\nX-B: 2\r\n"},
      {"text starting with a line without a colon", "garbage\r\nX-A: 1", ""},
      // Wine sends a line with an empty name, and an empty value with a blank after the colon;
      // the Linux layer drops the first and sends "X-E:".
      {"empty name and empty value", ": v\r\nX-E:", ": v\r\nX-E: \r\n"},
      // Wine trims only the blanks before the name and right after the colon; the Linux layer
      // trims the name and the value on both sides ("X-A: 1 2").
      {"blanks around name and value", "  X-A \t:   1 2  \t", "X-A \t: 1 2  \t\r\n"},
      // Wine drops the earlier line and adds the later one at the end, in the later line's
      // spelling; the Linux layer replaces the value in place under the first spelling.
      {"later line of the same name replaces", "X-A: 1\r\nX-B: 2\r\nx-a: 3",
       "X-B: 2\r\nx-a: 3\r\n"},
      {"WebPageAccess default lines",
       "Referer: http://h/p\r\nAccept: */*\r\nAccept-Language: zh-cn\r\n"
       "Content-Type: application/x-www-form-urlencoded",
       "Referer: http://h/p\r\nAccept: */*\r\nAccept-Language: zh-cn\r\n"
       "Content-Type: application/x-www-form-urlencoded\r\n"},
      // A caller's framing line reaches the wire under Wine; the Linux layer drops it. (A
      // Content-Length that the body does not match leaves the server waiting, so only a true
      // one is sent here.)
      {"caller's Content-Length is sent", "Content-Length: 0\r\nX-A: 1",
       "Content-Length: 0\r\nX-A: 1\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Call call = To("/echo");
    call.headers = c.text;
    EXPECT_EQ(Sent(call), "GET /echo HTTP/1.1\r\n" + Host() + "\r\nUser-Agent: vq-agent\r\n" +
                              c.lines + "\r\n");
  }
}

TEST_F(WineWire, CallersHostAndAgentLinesReplaceThePlatformsOwn) {
  Call call = To("/echo");
  call.headers = "Host: other.example\r\nUser-Agent: Foo";
  EXPECT_EQ(Sent(call), "GET /echo HTTP/1.1\r\nHost: other.example\r\nUser-Agent: Foo\r\n\r\n");
}

TEST_F(WineWire, AgentTextGoesOutAsItIs) {
  // Wine sends a line break inside the agent text as it is, which adds a header line, and an
  // empty agent as an empty User-Agent line; the Linux layer cuts the agent at the line break
  // and leaves an empty one out.
  Call call = To("/echo");
  call.agent = "Agent\r\nX-Forged: 1";
  EXPECT_EQ(Sent(call),
            "GET /echo HTTP/1.1\r\n" + Host() + "\r\nUser-Agent: Agent\r\nX-Forged: 1\r\n\r\n");
  call.agent = "";
  EXPECT_EQ(Sent(call), "GET /echo HTTP/1.1\r\n" + Host() + "\r\nUser-Agent: \r\n\r\n");
}

TEST_F(WineWire, ObjectNameReachesTheRequestLine) {
  struct Case {
    std::string object;
    std::string target;
  };
  const std::vector<Case> cases = {
      {"/echo?q= s&t=%41", "/echo?q=%20s&t=%41"},  // spaces escaped, as the Linux layer does
      {"echo", "/echo"},
      // Other control bytes go out as they are too; the Linux layer refuses the send for any
      // byte below 0x20 and for 0x7f. Bytes of 0x80 and above pass on both.
      {"/echo?\x01\x7f\xc4\xe3", "/echo?\x01\x7f\xc4\xe3"},
      // Wine puts CR and LF on the request line as they are; the Linux layer refuses the send
      // (ERROR_INTERNET_INVALID_URL), so nothing can be injected into the request there.
      {"/echo?a\r\nX-Inj: 1", "/echo?a\r\nX-Inj:%201"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    const std::string raw = Sent(To(c.object));
    EXPECT_EQ(raw.substr(0, raw.find(" HTTP/1.1\r\n")), "GET " + c.target);
  }
}

TEST_F(WineWire, RedirectsFollowed) {
  struct Case {
    std::string verb;
    int code;
    std::string expected;  // the request that reached /echo after the redirect
  };
  // After a redirect Wine sends User-Agent, then the caller's lines, then Host: another order
  // than on the first request, and than the Linux layer's.
  const std::string tail = "User-Agent: vq-agent\r\nX-Z: z\r\n" + Host() + "\r\n\r\n";
  const std::vector<Case> cases = {
      {"GET", 302, "GET /echo HTTP/1.1\r\n" + tail},
      {"POST", 301, "GET /echo HTTP/1.1\r\n" + tail},
      {"POST", 302, "GET /echo HTTP/1.1\r\n" + tail},
      {"POST", 303, "GET /echo HTTP/1.1\r\n" + tail},
      // Wine keeps the verb on a 307 but loses the body and its Content-Length; the Linux layer
      // sends both again.
      {"POST", 307, "POST /echo HTTP/1.1\r\n" + tail},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.verb + " " + std::to_string(c.code));
    Call call = To("/redirect?to=/echo&code=" + std::to_string(c.code));
    call.verb = c.verb;
    if (c.verb == "POST") call.body = "k=v";
    call.headers = "X-Z: z";
    EXPECT_EQ(Sent(call), c.expected);
  }
}

TEST_F(WineWire, RedirectsNotFollowed) {
  struct Case {
    std::string object;
    wi::DWORD flags;
    int status;
  };
  const std::vector<Case> cases = {
      {"/redirect?to=/echo&code=302", kBaseFlags | wi::INTERNET_FLAG_NO_AUTO_REDIRECT, 302},
      {"/redirect?to=/echo&code=308", kBaseFlags, 308},  // as in the Linux layer
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    Call call = To(c.object);
    call.flags = c.flags;
    const Result result = Fetch(call);
    EXPECT_TRUE(result.sent);
    EXPECT_EQ(result.Status(), c.status);
    EXPECT_EQ(result.body, "redirect\n");
    ASSERT_TRUE(result.raw_headers);
    EXPECT_NE(result.raw_headers->find("\r\nLocation: /echo\r\n"), std::string::npos);
  }
}

TEST_F(WineWire, CookiesKeptByThePlatformStore) {
  EXPECT_EQ(Fetch(To("/setcookie?wa=1&wb=2")).Status(), 200);
  // A cookie set on a redirect is stored, and sent on the next hop, as in the Linux layer.
  EXPECT_EQ(Fetch(To("/redirect?to=" + test::Encoded("/setcookie?wr=3"))).Status(), 200);
  const std::string cookies = Fetch(To("/cookies")).body;
  for (const char* item : {"wa=1", "wb=2", "wr=3"}) {
    EXPECT_NE(cookies.find(item), std::string::npos) << item << " not in " << cookies;
  }
  // INTERNET_FLAG_NO_COOKIES neither sends nor stores.
  Call call = To("/cookies");
  call.flags |= wi::INTERNET_FLAG_NO_COOKIES;
  EXPECT_EQ(Fetch(call).body, "");
  call.object = "/setcookie?wn=4";
  EXPECT_EQ(Fetch(call).Status(), 200);
  EXPECT_EQ(Fetch(To("/cookies")).body.find("wn=4"), std::string::npos);
}

TEST_F(WineWire, ProxyList) {
  const std::string proxy = "http=127.0.0.1:" + std::to_string(test::ProxyPort());
  // Wine sends a plain-HTTP request for 127.0.0.1 through the proxy (absolute form) when the
  // bypass list is empty; the Linux layer never proxies localhost, 127.0.0.0/8 or [::1].
  Call call = To("/echo");
  call.access_type = wi::INTERNET_OPEN_TYPE_PROXY;
  call.proxy = proxy;
  EXPECT_EQ(Sent(call), "GET http://127.0.0.1:" + std::to_string(test::ServerPort()) +
                            "/echo HTTP/1.1\r\n" + Host() + "\r\nUser-Agent: vq-agent\r\n\r\n");
  // "http=" alone: no proxy at all, as in the Linux layer.
  call.proxy = "http=";
  EXPECT_EQ(Sent(call), "GET /echo HTTP/1.1\r\n" + Host() + "\r\nUser-Agent: vq-agent\r\n\r\n");
}

TEST_F(WineWire, ProxyListIsUsedForHttpsToo) {
  // Wine tunnels an HTTPS request through the "http=" proxy (the proxy, a plain test server,
  // answers the CONNECT with its 404, which becomes the response); the Linux layer, like the
  // proxy-list form says, sends HTTPS direct.
  Call call = ToTls("/echo");
  call.access_type = wi::INTERNET_OPEN_TYPE_PROXY;
  call.proxy = "http=127.0.0.1:" + std::to_string(test::ProxyPort());
  const Result result = Fetch(call);
  EXPECT_EQ(result.Status(), 404);
  EXPECT_EQ(result.body, "not found\n");
}

TEST_F(WineWire, Https) {
  EXPECT_EQ(Sent(ToTls("/echo")),
            "GET /echo HTTP/1.1\r\n" + TlsHost() + "\r\nUser-Agent: vq-agent\r\n\r\n");

  // http to https is followed, as in the Linux layer (the flag's name notwithstanding, Wine
  // follows with INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS too).
  const std::string tls = "https://localhost:" + std::to_string(test::TlsPort()) + "/echo";
  for (const wi::DWORD flags :
       {kBaseFlags, kBaseFlags | wi::INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS}) {
    SCOPED_TRACE(flags);
    Call call = To("/redirect?to=" + test::Encoded(tls));
    call.host = "localhost";
    call.flags = flags;
    const std::string raw = Sent(call);
    EXPECT_EQ(raw.substr(0, raw.find("\r\n")), "GET /echo HTTP/1.1");
    EXPECT_NE(raw.find(TlsHost() + "\r\n"), std::string::npos) << raw;
  }

  // Wine follows https to http; the Linux layer does not (the 3xx is what the request holds).
  const Result down = Fetch(ToTls("/redirect?to=" + test::Encoded(test::ServerUrl("/echo"))));
  EXPECT_EQ(down.Status(), 200);
  EXPECT_EQ(down.body.substr(0, down.body.find("\r\n")), "GET /echo HTTP/1.1");

  // Wine does not match the certificate's IP address entry: 127.0.0.1 is refused as a wrong
  // name (12038), where the Linux layer accepts it.
  Call byAddress = ToTls("/echo");
  byAddress.host = "127.0.0.1";
  const Result refused = Fetch(byAddress);
  EXPECT_FALSE(refused.sent);
  EXPECT_EQ(refused.send_error, wi::ERROR_INTERNET_SEC_CERT_CN_INVALID);
}

TEST_F(WineWire, RawHeaderBlockAndItsBuffer) {
  Result result = Fetch(To("/status?code=201"));
  ASSERT_TRUE(result.raw_headers);
  const std::string& block = *result.raw_headers;
  EXPECT_EQ(block.substr(0, 22), "HTTP/1.1 201 Created\r\n");
  EXPECT_EQ(block.substr(block.size() - 4), "\r\n\r\n");

  // Too small a buffer: FALSE, ERROR_INSUFFICIENT_BUFFER, the size needed, the buffer untouched,
  // as the Linux layer does.
  const Entries& wininet = Platform();
  Handle session(
      wininet.InternetOpenA("vq-agent", wi::INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
  Handle connection(wininet.InternetConnectA(session.get(), "127.0.0.1", test::ServerPort(),
                                             nullptr, nullptr, wi::INTERNET_SERVICE_HTTP, 0, 0));
  Handle request(wininet.HttpOpenRequestA(connection.get(), "GET", "/bigheaders?n=6000", "HTTP/1.1",
                                          nullptr, nullptr, kBaseFlags, 0));
  ASSERT_TRUE(wininet.HttpSendRequestA(request.get(), "", 0, nullptr, 0));
  std::string buffer(5000, ' ');
  wi::DWORD length = 5000;
  EXPECT_FALSE(wininet.HttpQueryInfoA(request.get(), wi::HTTP_QUERY_RAW_HEADERS_CRLF, buffer.data(),
                                      &length, nullptr));
  EXPECT_EQ(wininet.GetLastError(), wi::ERROR_INSUFFICIENT_BUFFER);
  EXPECT_GT(length, 6000u);
  EXPECT_EQ(buffer, std::string(5000, ' '));
  std::string whole(length, '\0');
  EXPECT_TRUE(wininet.HttpQueryInfoA(request.get(), wi::HTTP_QUERY_RAW_HEADERS_CRLF, whole.data(),
                                     &length, nullptr));
  EXPECT_EQ(whole.size(), length + 1) << "the length returned leaves the zero byte out";
}

TEST_F(WineWire, FailedSends) {
  struct Case {
    std::string host;
    wi::INTERNET_PORT port;
    wi::DWORD error;
  };
  const std::vector<Case> cases = {
      {"vq-nowhere.invalid", 80, wi::ERROR_INTERNET_NAME_NOT_RESOLVED},
      {"127.0.0.1", 1, wi::ERROR_INTERNET_CANNOT_CONNECT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    Call call = To("/echo");
    call.host = c.host;
    call.port = c.port;
    const Result result = Fetch(call);
    EXPECT_TRUE(result.opened) << "nothing is resolved before the send";
    EXPECT_FALSE(result.sent);
    EXPECT_EQ(result.send_error, c.error);
    EXPECT_EQ(result.body, "");
    // With no response at all, Wine's query succeeds with a block of one CRLF; the Linux layer's
    // fails and leaves the buffer untouched.
    ASSERT_TRUE(result.raw_headers);
    EXPECT_EQ(*result.raw_headers, "\r\n");
  }
}

}  // namespace
}  // namespace vq::wine_test
