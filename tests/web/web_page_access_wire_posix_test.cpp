// SPDX-License-Identifier: MIT
// WebPageAccess through the real entry table and the libcurl layer, against loopback servers
// that record every request byte for byte.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/loopback_server.h"
#include "tests/support/scoped_test_hooks.h"
#include "tests/support/standard_routes.h"
#include "tests/web/web_page_access_addresses.h"
#include "tests/web/web_page_access_call.h"
#include "tests/web/web_page_access_outputs.h"
#include "web/default_user_agent.h"
#include "web/web_page_access.h"

namespace vq {
namespace {

// The call with its by-reference parameters, and the bodies both platforms send.
using namespace recording;
using test::Connection;
using test::LoopbackServer;
using test::Request;
using test::Tls;
using ::testing::ElementsAre;
using ::testing::StartsWith;
using ::testing::UnorderedElementsAreArray;

// What a string output holds after a call that got no response: 5000 spaces, not an empty string.
// The tests compare it whole, so both the length and the fill character matter.
const std::string kNoResponse(5000, ' ');
const std::string kFormType = "Content-Type: application/x-www-form-urlencoded";

// GoogleTest builds a new fixture for each test, so hooks_ is in place before the test body runs.
// It is destroyed after the servers that the body holds as locals.
class WebPageAccessWire : public ::testing::Test {
 protected:
  test::ScopedTestHooks hooks_{std::chrono::seconds(10), std::chrono::seconds(10)};

  // The caller owns the server and has to keep it alive for as long as its URLs are used. The
  // routes are added before the pointer is handed out, so no test can send a request ahead of
  // them.
  static std::unique_ptr<LoopbackServer> StandardServer(Tls tls = Tls::kNone) {
    auto server = std::make_unique<LoopbackServer>(tls);
    test::AddStandardRoutes(*server);
    return server;
  }
};

// The header lines of a raw request, without the request line and the blank line.
std::vector<std::string> HeaderLines(const std::string& raw) {
  std::vector<std::string> lines;
  // The blank line bounds the loop below, so raw must hold a complete request head. For "GET /
  // HTTP/1.1\r\nHost: x\r\n\r\n", headEnd is 23 and at starts at 16. The single pass stores "Host:
  // x" and moves at to 25, which ends the loop. With no header lines, at already lies past headEnd
  // and the result is empty.
  const std::size_t headEnd = raw.find("\r\n\r\n");
  std::size_t at = raw.find("\r\n") + 2;
  while (at < headEnd) {
    const std::size_t end = raw.find("\r\n", at);
    lines.push_back(raw.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// Without a CRLF, find returns npos and substr hands back the whole string, so a malformed request
// shows up in full in the failing comparison.
std::string RequestLine(const std::string& raw) { return raw.substr(0, raw.find("\r\n")); }

// The outputs in p must have been asked for, as WithOutputs does, because an unset optional never
// equals a string. Callers may write the Call inside the argument list: p is bound by reference
// and read after the call has filled it.
void ExpectNoResponse(const ByteBuffer& body, const Params& p) {
  EXPECT_TRUE(body.empty());
  EXPECT_EQ(p.responseHeaders, kNoResponse);
  EXPECT_EQ(p.redirectTarget, kNoResponse);
  EXPECT_EQ(p.responseCookies, "");
}

TEST_F(WebPageAccessWire, ResolveCallRequestOnTheWire) {
  for (const Tls tls : {Tls::kNone, Tls::kTrusted}) {
    SCOPED_TRACE(tls == Tls::kNone ? "http" : "https");
    auto server = StandardServer(tls);
    const std::string url = server->Url("/share");
    const ByteBuffer body = WebPageAccess(url);
    // The page has to name this server's own origin, scheme and port included, so the check fails
    // if the https round comes back with http addresses.
    EXPECT_NE(body.view().find("class=\"video-preview\" src=\"" + server->Origin()),
              std::string_view::npos);

    // An assertion rather than an expectation, because the next line indexes the first recorded
    // request.
    ASSERT_EQ(server->RequestCount(), 1u);
    const std::string raw = server->RawRequests()[0];
    EXPECT_EQ(RequestLine(raw), "GET /share HTTP/1.1");
    // The order of the lines is left open but the set is exact: an additional, missing or repeated
    // header line fails the test.
    EXPECT_THAT(HeaderLines(raw), UnorderedElementsAreArray({
                                      "Host: 127.0.0.1:" + std::to_string(server->Port()),
                                      std::string("User-Agent: ") + DefaultUserAgent,
                                      "Referer: " + url,
                                      std::string("Accept: */*"),
                                      std::string("Accept-Language: zh-cn"),
                                      kFormType,
                                  }));
    EXPECT_TRUE(raw.ends_with("\r\n\r\n")) << "no body";
  }
}

TEST_F(WebPageAccessWire, OutputsOfAPlainResponse) {
  auto server = StandardServer();
  // The expected outputs live in a shared helper that the Wine test calls too, so changing them
  // there affects both platforms.
  ExpectPlainResponseOutputs(server->Url("/v/clip.mp4"));
}

TEST_F(WebPageAccessWire, RequestBodies) {
  auto server = StandardServer();
  for (const BodyCase& c : WireBodyCases()) {
    SCOPED_TRACE(c.name);
    // One server serves all the cases. Without clearing, the count below would grow with each case
    // and Requests()[0] would still be the first case's request.
    server->ClearRecording();
    Params p = SendingBody(c, WithOutputs());
    const ByteBuffer echoed = Call(server->Url("/echo"), p);
    ASSERT_EQ(server->RequestCount(), 1u);
    const Request request = server->Requests()[0];
    EXPECT_EQ(request.method, c.verb);
    EXPECT_EQ(request.body, c.body);
    // The length is stated up front and the body is not chunked, so a server can tell from the
    // head alone how much follows.
    EXPECT_EQ(request.Header("Content-Length"), std::to_string(c.body.size()));
    EXPECT_FALSE(request.chunked);
    // /echo answers with the request as it received it, so this also shows that the response body
    // comes back byte for byte.
    EXPECT_EQ(echoed.view(), request.raw);
    // The posted bytes are a by-reference parameter; the call must leave them as they were.
    EXPECT_EQ(p.postBytes->view(), c.body);
  }
}

TEST_F(WebPageAccessWire, ResponseBodies) {
  auto server = StandardServer();
  // The last chunk needs the explicit length 2: built from the literal alone, the string would
  // stop at the NUL and be empty. The NUL shows that the body is not cut off at a zero byte.
  const std::vector<std::string> chunks = {"abc", std::string(3000, 'x'), std::string("\0z", 2)};
  server->Route("/chunked", test::ChunkedResponse(200, {{"Content-Type", "text/plain"}}, chunks));
  {
    SCOPED_TRACE("chunked");
    EXPECT_EQ(WebPageAccess(server->Url("/chunked")).view(), chunks[0] + chunks[1] + chunks[2]);
  }
  {
    SCOPED_TRACE("empty");
    Params p = WithOutputs();
    // A 204 has no body by definition, so an empty result here is a success, and the header block
    // is still filled.
    EXPECT_TRUE(Call(server->Url("/status?code=204"), p).empty());
    EXPECT_THAT(*p.responseHeaders, StartsWith("HTTP/1.1 204 "));
  }
  {
    SCOPED_TRACE("3 MiB with every byte value");
    const ByteBuffer body = WebPageAccess(server->Url("/big?mib=3"));
    ASSERT_EQ(body.size(), 3u << 20);
    // Mismatches are counted and reported once, since an expectation per byte could print three
    // million failures. The pattern restarts at each MiB, so byte 1048577 is compared with
    // BigBodyByte(1).
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < body.size(); ++i)
      wrong += body.data()[i] != test::BigBodyByte(i % (1u << 20));
    EXPECT_EQ(wrong, 0u);
  }
}

TEST_F(WebPageAccessWire, Redirects) {
  auto server = StandardServer();
  auto secure = StandardServer(Tls::kTrusted);
  const std::string share = server->Url("/share");
  struct Case {
    const char* name;
    // Not owned: it points at one of the two servers above, which outlive the table. It also
    // decides which server's requests are listed first.
    LoopbackServer* first;
    std::string url;
    std::int32_t method;
    bool noRedirect;
    // The full list, so a redirect that must not be followed is shown by the absence of a second
    // line.
    std::vector<std::string> requestLines;  // as the servers saw them, first server then other
    std::string statusStart;
    std::string redirectTarget;  // empty: the whole header block
  };
  const Case cases[] = {
      {"302 followed",
       server.get(),
       "/redirect?to=/share",
       0,
       false,
       {"GET /redirect?to=/share HTTP/1.1", "GET /share HTTP/1.1"},
       "HTTP/1.1 200",
       ""},
      {"302 not followed",
       server.get(),
       "/redirect?to=" + share,
       0,
       true,
       {"GET /redirect?to=" + share + " HTTP/1.1"},
       "HTTP/1.1 302",
       share},
      {"303 turns POST into GET",
       server.get(),
       "/redirect?to=/echo&code=303",
       1,
       false,
       {"POST /redirect?to=/echo&code=303 HTTP/1.1", "GET /echo HTTP/1.1"},
       "HTTP/1.1 200",
       ""},
      {"307 keeps POST",
       server.get(),
       "/redirect?to=/echo&code=307",
       1,
       false,
       {"POST /redirect?to=/echo&code=307 HTTP/1.1", "POST /echo HTTP/1.1"},
       "HTTP/1.1 200",
       ""},
      {"https to http not followed",
       secure.get(),
       "/redirect?to=" + share,
       0,
       false,
       {"GET /redirect?to=" + share + " HTTP/1.1"},
       "HTTP/1.1 302",
       share},
      {"http to https followed",
       server.get(),
       "/redirect?to=" + secure->Url("/v/clip.jpg"),
       0,
       false,
       {"GET /redirect?to=" + secure->Url("/v/clip.jpg") + " HTTP/1.1", "GET /v/clip.jpg HTTP/1.1"},
       "HTTP/1.1 200",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both recordings are cleared, because a redirect may cross from one server to the other.
    server->ClearRecording();
    secure->ClearRecording();
    Params p = WithOutputs();
    p.method = c.method;
    // Set for the GET cases as well; their expected request lines show that post text alone does
    // not turn method 0 into a POST.
    p.postText = "x=1";
    p.noRedirect = c.noRedirect;
    Call(c.first->Url(c.url), p);
    std::vector<std::string> lines;
    // The first server's requests come before the other's, whatever the scheme. In "http to https
    // followed" this gives the redirect line from server, then the clip line from secure. In
    // "https to http not followed" the second server is the plain one, and a followed redirect
    // would add "GET /share HTTP/1.1".
    for (LoopbackServer* s : {c.first, c.first == server.get() ? secure.get() : server.get()}) {
      for (const std::string& raw : s->RawRequests()) lines.push_back(RequestLine(raw));
    }
    EXPECT_EQ(lines, c.requestLines);
    EXPECT_THAT(*p.responseHeaders, StartsWith(c.statusStart));
    // After a followed redirect the final response names no further target, and the output then
    // equals the whole header block. When the 302 itself is handed back, the output is the
    // redirect's address.
    EXPECT_EQ(*p.redirectTarget, c.redirectTarget.empty() ? *p.responseHeaders : c.redirectTarget);
  }
  // The 303's second request carries no body and no form type of its own.
  server->ClearRecording();
  Params p = WithOutputs();
  p.method = 1;
  p.postText = "x=1";
  Call(server->Url("/redirect?to=/echo&code=303"), p);
  ASSERT_EQ(server->RequestCount(), 2u);
  const Request second = server->Requests()[1];
  EXPECT_EQ(second.body, "");
  EXPECT_FALSE(second.HasHeader("Content-Length"));
  // Shows that the text was really posted the first time, so the empty second body comes from the
  // 303 and not from a body that was never sent.
  EXPECT_EQ(server->Requests()[0].body, "x=1");
}

TEST_F(WebPageAccessWire, CookieStoreUsedUnlessCookiesSupplied) {
  auto server = StandardServer();
  // The exact match below needs a store with no other cookie for this host, so this call has to be
  // the first to set one.
  WebPageAccess(server->Url("/setcookie?vq_store=1"));
  EXPECT_EQ(WebPageAccess(server->Url("/cookies")).view(), "vq_store=1")
      << "a cookie set by one call is sent by the next";

  Params p;
  // An empty string counts as supplied, unlike an unset parameter: it turns the store off although
  // there is nothing to send.
  p.cookies = "";
  EXPECT_EQ(Call(server->Url("/cookies"), p).view(), "") << "supplied: the store is not used";
  p.responseCookies.emplace();
  // p is reused, so this call starts from the cookie string the previous one left. The exact
  // result shows that neither the store's vq_store nor anything from /cookies got into it.
  Call(server->Url("/setcookie?vq_own=2"), p);
  EXPECT_EQ(p.cookies, "vq_own=2");
  EXPECT_EQ(WebPageAccess(server->Url("/cookies")).view(), "vq_store=1")
      << "a cookie set for a caller's string does not reach the store";
}

TEST_F(WebPageAccessWire, CallersCookieStringSentAndMerged) {
  auto server = StandardServer();
  Params p = WithOutputs();
  p.cookies = "a=1; b=2";
  Call(server->Url("/setcookie?b=3&c=4"), p);
  ASSERT_EQ(server->RequestCount(), 1u);
  // Comparing the list of all Cookie headers shows that the string went out unchanged in a single
  // line, not split into one line per cookie.
  EXPECT_EQ(server->Requests()[0].Headers("Cookie"), std::vector<std::string>{"a=1; b=2"});
  EXPECT_EQ(p.responseCookies, "b=3;c=4");
  // New cookies come first, in the order received, then the caller's remaining ones: b=3 replaces
  // b=2, c=4 is added and a=1 moves to the end. The separator is "; " here but a bare ";" in
  // responseCookies.
  EXPECT_EQ(p.cookies, "b=3; c=4; a=1");
}

TEST_F(WebPageAccessWire, ProxyForPlainHttpOnly) {
  LoopbackServer proxy;
  // The catch-all route answers whatever address is asked for. Names under .invalid never resolve,
  // so "via proxy" can come from nowhere but this server.
  proxy.Route("*", test::RawResponse(200, {{"Content-Type", "text/plain"}}, "via proxy"));
  const TextValue proxyAddress = "127.0.0.1:" + std::to_string(proxy.Port());
  {
    SCOPED_TRACE("http");
    Params p = WithOutputs();
    p.proxy = proxyAddress;
    EXPECT_EQ(Call("http://vq-proxied.invalid/x?y=1", p).view(), "via proxy");
    ASSERT_EQ(proxy.RequestCount(), 1u);
    // A proxy is sent the absolute address in the request line, because it needs the host to know
    // where to forward to.
    EXPECT_EQ(RequestLine(proxy.RawRequests()[0]), "GET http://vq-proxied.invalid/x?y=1 HTTP/1.1");
  }
  {
    SCOPED_TRACE("https goes direct");
    proxy.ClearRecording();
    Params p = WithOutputs();
    p.proxy = proxyAddress;
    ExpectNoResponse(Call("https://vq-proxied.invalid/x", p), p);
    // Clearing the recording does not reset the connection count, so 1 is still the connection of
    // the http block. A CONNECT attempt would make it 2.
    EXPECT_EQ(proxy.ConnectionCount(), 1u) << "only the http request's connection";
  }
  {
    SCOPED_TRACE("left out: direct");
    Params p = WithOutputs();
    ExpectNoResponse(Call("http://vq-proxied.invalid/x", p), p);
    EXPECT_EQ(proxy.ConnectionCount(), 1u);
  }
}

// Each call opens and closes its own session, connection and request handles; the layer still
// keeps the connection, as the platform's process-wide pool does.
TEST_F(WebPageAccessWire, SequentialCallsReuseOneConnection) {
  const auto server = StandardServer();
  // The body names the connection the request came on, so ten times "1" means that the first
  // connection was kept through all the calls.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(WebPageAccess(server->Url("/connection")).view(), "1");
  EXPECT_EQ(server->ConnectionCount(), 1u);
}

TEST_F(WebPageAccessWire, HeaderBlockOverFiveThousandBytesComesBackWhole) {
  auto server = StandardServer();
  ExpectBigHeaderBlockOutputs(server->Url("/bigheaders?n=9000"));
}

TEST_F(WebPageAccessWire, NoServerToTalkTo) {
  std::string refused;
  {
    // The server lives just long enough to yield an address. Once the scope ends nothing listens
    // on that port, and connecting to it is refused.
    LoopbackServer gone;
    refused = gone.Url("/share");
  }
  auto untrusted = StandardServer(Tls::kUnknownCa);
  struct Case {
    const char* name;
    std::string url;
  };
  const Case cases[] = {
      {"connection refused", refused},
      {"unknown host", "http://vq-no-such-host.invalid/share"},
      {"certificate from an unknown CA", untrusted->Url("/share")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Params p = WithOutputs();
    ExpectNoResponse(Call(c.url, p), p);
  }
  // The certificate is refused during the handshake, so not even the request line may have been
  // sent.
  EXPECT_EQ(untrusted->RequestCount(), 0u);
  // The server notes the refused handshake on its own thread, possibly after the call is back.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Polls every 10 ms for at most 5 seconds. Running out of time is not an error here; the
  // expectation after the loop decides.
  while (untrusted->TlsFailureCount() == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_GE(untrusted->TlsFailureCount(), 1u);
}

TEST_F(WebPageAccessWire, UnusableAddressesReachNoServer) {
  auto server = StandardServer();
  const std::string port = std::to_string(server->Port());
  struct Case {
    const char* name;
    std::string url;
    // Tells the two kinds of refusal apart. When true, every output keeps its preset value. When
    // false, the call went far enough to overwrite the headers and cookies. A line break counts
    // even ahead of the address, while a tab does not.
    bool untouched;  // refused before any platform call
  };
  const Case cases[] = {
      {"@ in the host", "http://vq@127.0.0.1:" + port + "/share", false},
      {"# in the host", "http://127.0.0.1#x:" + port + "/share", false},
      {"? in the host", "http://127.0.0.1?x:" + port + "/share", false},
      {"CR LF in the path", server->Url("/share\r\nX-Forged: 1"), true},
      {"LF in the path", server->Url("/share\nX-Forged: 1"), true},
      {"CR LF before the address", "see\r\nX-Forged: 1 " + server->Url("/share"), true},
      {"tab in the path", server->Url("/share\tx"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Params p = WithOutputs();
    p.headers = "X-Mine: 1";
    // Recognisable presets, so that an output left alone can be told from one that was reset.
    // ExpectNoResponse would not fit here, since redirectTarget keeps "rt" in both kinds of case.
    p.redirectTarget = "rt";
    p.responseCookies = "rc";
    p.responseHeaders = "rh";
    const ByteBuffer body = Call(c.url, p);
    EXPECT_TRUE(body.empty());
    if (c.untouched) {
      EXPECT_EQ(p.headers, "X-Mine: 1");
      EXPECT_EQ(p.redirectTarget, "rt");
      EXPECT_EQ(p.responseCookies, "rc");
      EXPECT_EQ(p.responseHeaders, "rh");
    } else {
      EXPECT_EQ(p.responseHeaders, kNoResponse);
      EXPECT_EQ(p.redirectTarget, "rt") << "kept: no Location line";
      EXPECT_EQ(p.responseCookies, "");
    }
  }
  // Checked once for all the cases: most of the addresses carry this server's real port, so a
  // lenient parse of the host would show up as a connection.
  EXPECT_EQ(server->ConnectionCount(), 0u);
}

TEST_F(WebPageAccessWire, AddressesLeadWhereTheySay) {
  auto server = StandardServer();
  for (const AddressCase& c : AddressCases(server->Port())) {
    // The count runs on across the cases, so each one is measured against its own starting value.
    const std::size_t before = server->ConnectionCount();
    ExpectAddressOnTheWire(c);
    // An empty request line marks an address that must lead nowhere. The helper sees the call's
    // side of that; the server's count shows that no connection was opened either.
    if (c.requestLine.empty()) {
      EXPECT_EQ(server->ConnectionCount(), before) << c.name << ": nothing reached the server";
    }
  }
}

TEST_F(WebPageAccessWire, Ipv6Literals) {
  // Checked before the servers are built, since they listen on the IPv6 loopback. GTEST_SKIP
  // returns from the test at once.
  if (!LoopbackServer::HasIpv6Loopback()) GTEST_SKIP() << "no IPv6 loopback on this machine";
  LoopbackServer plain(Tls::kNone, test::Loopback::kIpv6);
  LoopbackServer secure(Tls::kTrusted, test::Loopback::kIpv6);
  test::AddStandardRoutes(plain);
  test::AddStandardRoutes(secure);
  for (const AddressCase& c : Ipv6AddressCases(plain.Port())) ExpectAddressOnTheWire(c);

  // Over https the certificate's IP address entry for ::1 is checked against the literal.
  const std::string origin = "https://[::1]:" + std::to_string(secure.Port());
  const ByteBuffer page = WebPageAccess(origin + "/share");
  EXPECT_NE(page.view().find("src=\"" + origin + "/v/clip.jpg\""), std::string_view::npos)
      << page.view();
  ASSERT_EQ(secure.RequestCount(), 1u);
  // The Host header must keep the brackets, or the port could not be told from the address's own
  // colons.
  EXPECT_EQ(secure.Requests()[0].Header("Host"), "[::1]:" + std::to_string(secure.Port()));
}

TEST_F(WebPageAccessWire, BrokenResponsesGiveWhatArrived) {
  // The head promises 100000 bytes but 3000 follow, so the response is incomplete however the
  // connection ends.
  const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n";
  const std::string part(3000, 'p');
  struct Case {
    const char* name;
    bool reset;  // else: stall
  };
  for (const Case c :
       {Case{"reset in the middle of the body", true}, Case{"stall past the timeout", false}}) {
    SCOPED_TRACE(c.name);
    // Set before the call so that the stalled case is given up after about 1.5 seconds, well
    // before the handler's 30-second sleep is over.
    hooks_.SetStallLimit(std::chrono::milliseconds(1500));
    LoopbackServer server(Tls::kNone, [&](Connection& conn) {
      if (!conn.ReadRequest()) return;
      conn.Write(head);
      conn.Write(part);
      // Gives the client time to read the head and the part. A reset sent straight after them
      // could discard data that had arrived but was not yet read, the status line included.
      conn.Sleep(std::chrono::milliseconds(300));
      if (c.reset) {
        conn.Reset();
      } else {
        conn.Sleep(std::chrono::seconds(30));  // cut short when the server goes away
      }
    });
    Params p = WithOutputs();
    const auto started = std::chrono::steady_clock::now();
    const ByteBuffer body = Call(server.Url("/x"), p);
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_THAT(*p.responseHeaders, StartsWith("HTTP/1.1 200 OK\r\n"));
    // How much of the part is delivered is left open, even nothing at all. What does arrive must
    // be an unaltered beginning of it, with no filler up to the promised length.
    EXPECT_LE(body.size(), part.size());
    EXPECT_EQ(body.view(), part.substr(0, body.size()));
    // The limit lies below the handler's 30 seconds, so a call that merely waited for the server
    // to finish would fail.
    EXPECT_LT(took, std::chrono::seconds(20)) << "the transfer ended instead of hanging";
  }
}

}  // namespace
}  // namespace vq
