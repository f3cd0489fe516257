// SPDX-License-Identifier: MIT
// WebPageAccess through the entries bound by name from Wine's WinINet, against the loopback
// servers that scripts/test-windows runs on the Linux side: the cases of the Linux wire tests
// (web_page_access_wire_posix_test.cpp) that the standard routes can show. Where Wine answers
// otherwise than the Linux layer, the case asserts what Wine does and says so.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/web/web_page_access_addresses.h"
#include "tests/web/web_page_access_call.h"
#include "tests/web/web_page_access_outputs.h"
#include "tests/win32/end_browser_session.h"
#include "tests/win32/test_server.h"
#include "web/default_user_agent.h"
#include "web/web_page_access.h"

namespace vq {
namespace {

// The call with its by-reference parameters, and the bodies both platforms send.
using namespace recording;
using ::testing::StartsWith;

const std::string kFormType = "Content-Type: application/x-www-form-urlencoded";

std::string Origin(std::uint16_t port, const char* host = "127.0.0.1") {
  return "http://" + std::string(host) + ":" + std::to_string(port);
}
std::string Plain(const std::string& path) { return Origin(test::ServerPort()) + path; }
std::string Secure(const std::string& path) {
  return "https://localhost:" + std::to_string(test::TlsPort()) + path;
}

// A request as /echo hands it back.
struct Echoed {
  explicit Echoed(std::string_view raw) {
    const std::size_t head = raw.find("\r\n\r\n");
    const std::size_t firstLine = raw.find("\r\n");
    requestLine = std::string(raw.substr(0, firstLine));
    std::size_t at = firstLine + 2;
    while (head != std::string_view::npos && at < head) {
      const std::size_t end = raw.find("\r\n", at);
      lines.emplace_back(raw.substr(at, end - at));
      at = end + 2;
    }
    if (head != std::string_view::npos) body = std::string(raw.substr(head + 4));
  }
  bool Has(std::string_view name) const {
    for (const std::string& line : lines) {
      if (line.starts_with(std::string(name) + ":")) return true;
    }
    return false;
  }
  std::string requestLine;
  std::vector<std::string> lines;
  std::string body;
};

class WebPageAccessWine : public ::testing::Test {
 protected:
  // Every case starts with an empty platform cookie store.
  void SetUp() override { wine_test::ForgetSessionCookies(); }
};

TEST_F(WebPageAccessWine, ResolveCallRequestOnTheWire) {
  struct Case {
    const char* name;
    std::string origin;
    std::string host;
    std::string pageOrigin;  // the server names itself by its address
  };
  const std::string tlsHost = "Host: localhost:" + std::to_string(test::TlsPort());
  const Case cases[] = {
      {"http", Plain(""), "Host: 127.0.0.1:" + std::to_string(test::ServerPort()), Plain("")},
      {"https", Secure(""), tlsHost, "https://127.0.0.1:" + std::to_string(test::TlsPort())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ByteBuffer page = WebPageAccess(c.origin + "/share");
    EXPECT_NE(page.view().find("class=\"video-preview\" src=\"" + c.pageOrigin + "/v/clip.jpg\""),
              std::string_view::npos)
        << page.view();
    // The same call to /echo shows the request: the lines in Wine's order (Host and agent
    // first, then the header text as given), as the Linux layer sends them too.
    const std::string url = c.origin + "/echo";
    EXPECT_EQ(WebPageAccess(url).view(),
              "GET /echo HTTP/1.1\r\n" + c.host + "\r\nUser-Agent: " + DefaultUserAgent +
                  "\r\nReferer: " + url + "\r\nAccept: */*\r\nAccept-Language: zh-cn\r\n" +
                  kFormType + "\r\n\r\n");
  }
}

TEST_F(WebPageAccessWine, OutputsOfAPlainResponse) {
  ExpectPlainResponseOutputs(Plain("/v/clip.mp4"));
}

TEST_F(WebPageAccessWine, RequestBodies) {
  for (const BodyCase& c : WireBodyCases()) {
    SCOPED_TRACE(c.name);
    Params p = SendingBody(c, WithOutputs());
    const Echoed request(Call(Plain("/echo"), p).view());
    EXPECT_EQ(request.requestLine, std::string(c.verb) + " /echo HTTP/1.1");
    EXPECT_EQ(request.body, c.body);
    EXPECT_THAT(request.lines,
                ::testing::Contains("Content-Length: " + std::to_string(c.body.size())));
    EXPECT_FALSE(request.Has("Transfer-Encoding"));
    EXPECT_EQ(p.postBytes->view(), c.body);
  }
}

TEST_F(WebPageAccessWine, LargeBodyComesBackWhole) {
  const ByteBuffer body = WebPageAccess(Plain("/big?mib=3"));
  ASSERT_EQ(body.size(), 3u << 20);
  std::size_t wrong = 0;
  for (std::size_t i = 0; i < body.size(); ++i) {
    wrong += body.data()[i] != static_cast<char>((i % (1u << 20)) % 251);
  }
  EXPECT_EQ(wrong, 0u);
}

TEST_F(WebPageAccessWine, Redirects) {
  const std::string share = Plain("/share");
  struct Case {
    const char* name;
    std::string url;
    std::int32_t method;
    bool noRedirect;
    std::string statusStart;
    std::string redirectTarget;     // empty: the whole header block
    std::string echoedRequestLine;  // of the request that reached /echo; empty: no /echo
    std::string echoedBody;
  };
  const Case cases[] = {
      {"302 followed", Plain("/redirect?to=/echo"), 0, false, "HTTP/1.1 200", "",
       "GET /echo HTTP/1.1", ""},
      {"302 not followed", Plain("/redirect?to=" + test::Encoded(share)), 0, true, "HTTP/1.1 302",
       share, "", ""},
      {"303 turns POST into GET", Plain("/redirect?to=/echo&code=303"), 1, false, "HTTP/1.1 200",
       "", "GET /echo HTTP/1.1", ""},
      // Wine keeps the verb but sends the body no more (nor a Content-Length); the Linux layer
      // sends the POST again whole.
      {"307 keeps POST, loses the body", Plain("/redirect?to=/echo&code=307"), 1, false,
       "HTTP/1.1 200", "", "POST /echo HTTP/1.1", ""},
      {"http to https followed", Plain("/redirect?to=" + test::Encoded(Secure("/echo"))), 0, false,
       "HTTP/1.1 200", "", "GET /echo HTTP/1.1", ""},
      // Wine follows https to http; the Linux layer stops there and hands back the 302 with its
      // Location as the redirect target.
      {"https to http followed", Secure("/redirect?to=" + test::Encoded(Plain("/echo"))), 0, false,
       "HTTP/1.1 200", "", "GET /echo HTTP/1.1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Params p = WithOutputs();
    p.method = c.method;
    p.postText = "x=1";
    p.noRedirect = c.noRedirect;
    const ByteBuffer body = Call(c.url, p);
    EXPECT_THAT(*p.responseHeaders, StartsWith(c.statusStart));
    EXPECT_EQ(*p.redirectTarget, c.redirectTarget.empty() ? *p.responseHeaders : c.redirectTarget);
    if (c.echoedRequestLine.empty()) {
      EXPECT_EQ(body.view(), "redirect\n") << "the 3xx response's own body";
      continue;
    }
    const Echoed request(body.view());
    EXPECT_EQ(request.requestLine, c.echoedRequestLine);
    EXPECT_EQ(request.body, c.echoedBody);
    EXPECT_FALSE(request.Has("Content-Length"));
  }
}

TEST_F(WebPageAccessWine, CookieStoreUsedUnlessCookiesSupplied) {
  WebPageAccess(Plain("/setcookie?vq_store=1"));
  EXPECT_EQ(WebPageAccess(Plain("/cookies")).view(), "vq_store=1")
      << "a cookie set by one call is sent by the next";

  Params p;
  p.cookies = "";
  EXPECT_EQ(Call(Plain("/cookies"), p).view(), "") << "supplied: the store is not used";
  p.responseCookies.emplace();
  Call(Plain("/setcookie?vq_own=2"), p);
  EXPECT_EQ(p.cookies, "vq_own=2");
  EXPECT_EQ(WebPageAccess(Plain("/cookies")).view(), "vq_store=1")
      << "a cookie set for a caller's string does not reach the store";
}

TEST_F(WebPageAccessWine, CallersCookieStringSentAndMerged) {
  Params sent = WithOutputs();
  sent.cookies = "a=1; b=2";
  EXPECT_EQ(Call(Plain("/cookies"), sent).view(), "a=1; b=2");

  Params p = WithOutputs();
  p.cookies = "a=1; b=2";
  Call(Plain("/setcookie?b=3&c=4"), p);
  EXPECT_EQ(p.responseCookies, "b=3;c=4");
  EXPECT_EQ(p.cookies, "b=3; c=4; a=1");
}

TEST_F(WebPageAccessWine, Proxy) {
  const TextValue proxy = "127.0.0.1:" + std::to_string(test::ProxyPort());
  {
    SCOPED_TRACE("http goes through the proxy");
    Params p = WithOutputs();
    p.proxy = proxy;
    const Echoed request(Call("http://vq-proxied.invalid/echo?y=1", p).view());
    // Wine writes the default port into the absolute form; the Linux layer leaves it out.
    EXPECT_EQ(request.requestLine, "GET http://vq-proxied.invalid:80/echo?y=1 HTTP/1.1");
  }
  {
    // Wine tunnels https through the "http=" proxy too (which answers the CONNECT with its 404);
    // the Linux layer goes direct, and finds no such host.
    SCOPED_TRACE("https goes through the proxy too");
    Params p = WithOutputs();
    p.proxy = proxy;
    EXPECT_EQ(Call("https://vq-proxied.invalid/echo", p).view(), "not found\n");
    EXPECT_THAT(*p.responseHeaders, StartsWith("HTTP/1.1 404"));
  }
  {
    SCOPED_TRACE("supplied empty: no proxy");
    Params p = WithOutputs();
    p.proxy = "";
    EXPECT_EQ(Echoed(Call(Plain("/echo"), p).view()).requestLine, "GET /echo HTTP/1.1");
  }
}

// Ten calls one after the other, each with its own session handle, to a server that keeps
// connections alive: the bodies name the connection each came on. Wine's WinINet uses one for
// all ten, from a process-wide pool as the documented one, and so does the Linux layer (the same
// ten calls in web_page_access_wire_posix_test.cpp).
TEST_F(WebPageAccessWine, SequentialCallsReuseConnections) {
  std::set<std::string> connections;
  for (int i = 0; i < 10; ++i) {
    const ByteBuffer body = WebPageAccess(Plain("/connection"));
    ASSERT_FALSE(body.empty());
    connections.insert(std::string(body.view()));
  }
  EXPECT_EQ(connections.size(), 1u) << "connections used by ten calls";
}

TEST_F(WebPageAccessWine, HeaderBlockOverFiveThousandBytesComesBackWhole) {
  ExpectBigHeaderBlockOutputs(Plain("/bigheaders?n=9000"));
}

TEST_F(WebPageAccessWine, NoServerToTalkTo) {
  struct Case {
    const char* name;
    std::string url;
  };
  const Case cases[] = {
      {"connection refused", "http://127.0.0.1:1/share"},
      {"unknown host", "http://vq-no-such-host.invalid/share"},
      {"certificate not for this name",
       "https://127.0.0.1:" + std::to_string(test::TlsPort()) + "/share"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Params p = WithOutputs();
    EXPECT_TRUE(Call(c.url, p).empty());
    // Wine's header query succeeds with a lone CRLF when there was no response, so that is
    // what ResponseHeaders and RedirectTarget hold; the Linux layer's query fails and leaves
    // the 5000 spaces.
    EXPECT_EQ(p.responseHeaders, "\r\n");
    EXPECT_EQ(p.redirectTarget, "\r\n");
    EXPECT_EQ(p.responseCookies, "");
  }
}

TEST_F(WebPageAccessWine, AddressesLeadWhereTheySay) {
  for (const AddressCase& c : AddressCases(test::ServerPort())) ExpectAddressOnTheWire(c);
}

TEST_F(WebPageAccessWine, Ipv6Literals) {
  if (test::Ipv6ServerPort() == 0) GTEST_SKIP() << "no IPv6 loopback on this machine";
  for (const AddressCase& c : Ipv6AddressCases(test::Ipv6ServerPort())) ExpectAddressOnTheWire(c);

  // Wine does not match the certificate's IP address entry for ::1 (nor the one for 127.0.0.1),
  // so it refuses the server as a wrong name; the Linux layer accepts it.
  Params p = WithOutputs();
  EXPECT_TRUE(Call("https://[::1]:" + std::to_string(test::Ipv6TlsPort()) + "/share", p).empty());
  EXPECT_EQ(p.responseHeaders, "\r\n");
}

TEST_F(WebPageAccessWine, LineBreaksInTheAddressReachNoServer) {
  for (const std::string& url :
       {Plain("/share\r\nX-Forged: 1"), Plain("/share\nX-Forged: 1"), "see\r\n" + Plain("/")}) {
    SCOPED_TRACE(url);
    Params p = WithOutputs();
    p.headers = "X-Mine: 1";
    p.responseHeaders = "rh";
    EXPECT_TRUE(Call(url, p).empty());
    EXPECT_EQ(p.headers, "X-Mine: 1");
    EXPECT_EQ(p.responseHeaders, "rh");
  }
}

}  // namespace
}  // namespace vq
