// SPDX-License-Identifier: MIT
#include <arpa/inet.h>
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "tests/support/loopback_server.h"
#include "tests/support/standard_routes.h"

namespace vq::test {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;

// Checks the loopback server from the client's side, with libcurl in Fetch and with a bare TCP
// socket in RawClient where the exact bytes matter. A test starts a server of its own, registers
// routes or a connection handler, sends requests, and then compares what the client got with what
// the server recorded. Fetch reports the transport result apart from the HTTP status, so tests
// look at the code before they trust the status or body. Requests sent by RawClient are handled on
// the server's own time, so tests call WaitForRequests before they look at the records.
struct Fetched {
  CURLcode code = CURLE_OK;
  long status = 0;
  std::string head;
  std::string body;
};

// Callers name just the members they need, as in {.proxy = server.Origin()}. An empty member means
// "not asked for", so an empty POST body cannot be requested this way.
struct FetchOptions {
  std::string post = {};  // non-empty: POST this body
  std::string proxy = {};
  std::string cookie = {};
};

// Serves as libcurl's callback for body and header data alike. Returning any count other than the
// one handed in would make libcurl abort the transfer with a write error.
std::size_t Append(char* data, std::size_t size, std::size_t n, void* out) {
  static_cast<std::string*>(out)->append(data, size * n);
  return size * n;
}

// Uses a new easy handle for the call, so no connection or cookie carries over from one Fetch to
// the next. Redirects are not followed and an HTTP error is not a transport error: a 404 gives
// CURLE_OK with status 404.
Fetched Fetch(const std::string& url, const FetchOptions& options = {}) {
  Fetched f;
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  // Makes curl judge certificates by the test CA. libcurl copies string options, so the string
  // need not outlive this statement.
  curl_easy_setopt(curl.get(), CURLOPT_CAINFO, LoopbackServer::CaFile().c_str());
  // An empty string here turns proxies off even when the environment names one.
  curl_easy_setopt(curl.get(), CURLOPT_PROXY, options.proxy.c_str());
  // "*" exempts all hosts from any proxy. The empty string does the reverse: it overrides a
  // no_proxy setting in the environment that would let loopback or test hosts slip past the proxy.
  curl_easy_setopt(curl.get(), CURLOPT_NOPROXY, options.proxy.empty() ? "*" : "");
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, 30L);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, Append);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &f.body);
  curl_easy_setopt(curl.get(), CURLOPT_HEADERFUNCTION, Append);
  curl_easy_setopt(curl.get(), CURLOPT_HEADERDATA, &f.head);
  if (!options.cookie.empty()) curl_easy_setopt(curl.get(), CURLOPT_COOKIE, options.cookie.c_str());
  if (!options.post.empty()) {
    // libcurl keeps this pointer without copying, so options.post must live until the transfer
    // ends. The explicit size below lets the body hold zero bytes.
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, options.post.data());
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE, static_cast<long>(options.post.size()));
  }
  f.code = curl_easy_perform(curl.get());
  // Stays 0 when no response arrived, for instance after a failed TLS handshake.
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &f.status);
  return f;
}

// A plain client socket, for byte-exact requests.
class RawClient {
 public:
  // A failed connect does not throw; it shows up in Connected().
  explicit RawClient(std::uint16_t port) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    // Bounds each recv, so a server that never closes makes ReadAll end with an error and not hang
    // the test.
    timeval tv{10, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  }
  ~RawClient() { close(fd_); }
  bool Connected() const { return connected_; }
  // True when one send call took all the bytes. MSG_NOSIGNAL turns a write to a closed peer into
  // an error return, where SIGPIPE would end the test program.
  bool Send(std::string_view bytes) {
    return send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(bytes.size());
  }
  // Everything until the server closes (or 10 s pass).
  std::string ReadAll() {
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = recv(fd_, buf, sizeof buf, 0)) > 0) out.append(buf, static_cast<std::size_t>(n));
    // Tells the two endings apart: 0 for an orderly close, the errno for a reset or a timeout.
    lastErrno_ = n < 0 ? errno : 0;
    return out;
  }
  int LastErrno() const { return lastErrno_; }

 private:
  int fd_;
  bool connected_ = false;
  int lastErrno_ = 0;
};

TEST(LoopbackServer, ServesRoutesOverHttpAndHttps) {
  for (Tls tls : {Tls::kNone, Tls::kTrusted}) {
    SCOPED_TRACE(tls == Tls::kNone ? "http" : "https");
    LoopbackServer server(tls);
    server.Route("/a", RawResponse(200, {{"Set-Cookie", "a=1; Path=/"}}, "body"));
    Fetched f = Fetch(server.Url("/a?x=1"));
    ASSERT_EQ(f.code, CURLE_OK) << curl_easy_strerror(f.code);
    EXPECT_EQ(f.status, 200);
    EXPECT_EQ(f.body, "body");
    EXPECT_NE(f.head.find("Set-Cookie: a=1; Path=/\r\n"), std::string::npos);
    EXPECT_EQ(Fetch(server.Url("/missing")).status, 404);
    if (tls == Tls::kTrusted) {  // the leaf also names localhost
      Fetched byName = Fetch("https://localhost:" + std::to_string(server.Port()) + "/a");
      EXPECT_EQ(byName.code, CURLE_OK) << curl_easy_strerror(byName.code);
    }
    // The HTTPS round makes a third request, but the checks below read just the first two.
    ASSERT_TRUE(server.WaitForRequests(2));
    std::vector<Request> requests = server.Requests();
    EXPECT_EQ(requests[0].method, "GET");
    // The route was found by its path alone, while the record keeps the query.
    EXPECT_EQ(requests[0].target, "/a?x=1");
    EXPECT_EQ(requests[0].Path(), "/a");
    EXPECT_EQ(requests[0].QueryParam("x"), "1");
    EXPECT_EQ(requests[1].target, "/missing");
  }
}

TEST(LoopbackServer, UnknownCaIsRefusedByAClientTrustingTheTestCa) {
  LoopbackServer server(Tls::kUnknownCa);
  server.Route("/a", RawResponse(200, {}, "secret"));
  Fetched f = Fetch(server.Url("/a"));
  EXPECT_EQ(f.code, CURLE_PEER_FAILED_VERIFICATION) << curl_easy_strerror(f.code);
  EXPECT_EQ(f.body, "");
  // The client breaks off during the TLS handshake, before it has sent any HTTP.
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST(LoopbackServer, RecordsRequestsByteForByte) {
  struct Case {
    const char* name;
    std::string wire;  // one or more requests, sent in one write
    std::vector<std::string> raws;
    std::vector<std::string> bodies;
  };
  // Odd spacing and a line without a colon show whether raw is kept as received or rebuilt from
  // parsed headers.
  const std::string plain = "GET /p HTTP/1.1\r\nHost: h\r\nX-Odd:  spaced \t\r\nNoColon\r\n\r\n";
  // The s suffix keeps the literal's full length; as a plain C string it would end at the zero
  // byte. The body is a, zero, b, CR, LF: five bytes.
  const std::string sized = "POST /s HTTP/1.1\r\nContent-Length: 5\r\n\r\na\0b\r\n"s;
  // Chunk sizes are hexadecimal, so A announces ten bytes and the body is 3 + 10 = 13 bytes long.
  // The extension and trailer belong to raw but not to body.
  const std::string chunked =
      "POST /c HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"
      "3;ext=1\r\nabc\r\nA\r\n0123456789\r\n0\r\nTrailer: t\r\n\r\n";
  // In the pipelined case a request must end exactly where its framing says, or the next one's
  // first bytes are lost or misplaced.
  const Case cases[] = {
      {"plain head", plain, {plain}, {""}},
      {"content length with a zero byte", sized, {sized}, {"a\0b\r\n"s}},
      {"chunked", chunked, {chunked}, {"abc0123456789"}},
      {"pipelined", plain + chunked + plain, {plain, chunked, plain}, {"", "abc0123456789", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server;
    server.Route("*", RawResponse(200, {}, "ok"));
    RawClient client(server.Port());
    ASSERT_TRUE(client.Connected());
    ASSERT_TRUE(client.Send(c.wire));
    ASSERT_TRUE(server.WaitForRequests(c.raws.size()));
    std::vector<Request> got = server.Requests();
    ASSERT_EQ(got.size(), c.raws.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].raw, c.raws[i]);
      EXPECT_EQ(got[i].body, c.bodies[i]);
    }
  }
}

TEST(LoopbackServer, ParsesHeadersAndProxyTargets) {
  LoopbackServer server;
  server.Route("/x", RawResponse(200, {}, "via proxy"));
  // Names under .invalid never resolve, so success shows that curl went through the proxy.
  Fetched f = Fetch("http://example.invalid/x?q=%41b", {.proxy = server.Origin()});
  ASSERT_EQ(f.code, CURLE_OK) << curl_easy_strerror(f.code);
  EXPECT_EQ(f.body, "via proxy");
  Request r = server.Requests().at(0);
  // The target keeps the absolute form and its escapes. Path() strips scheme and host, and
  // QueryParam decodes %41b to "Ab".
  EXPECT_EQ(r.target, "http://example.invalid/x?q=%41b");
  EXPECT_EQ(r.raw.rfind("GET http://example.invalid/x?q=%41b HTTP/1.1\r\n", 0), 0u);
  EXPECT_EQ(r.Path(), "/x");
  EXPECT_EQ(r.QueryParam("q"), "Ab");
  EXPECT_EQ(r.Header("host"), "example.invalid");
  EXPECT_FALSE(r.QueryParam("none").has_value());
}

TEST(LoopbackServer, AnswersExpectContinueAndReadsTheBody) {
  LoopbackServer server;
  AddStandardRoutes(server);
  const std::string body(2 << 20, 'p');  // large enough for curl to send Expect: 100-continue
  Fetched f = Fetch(server.Url("/status?code=201"), {.post = body});
  ASSERT_EQ(f.code, CURLE_OK) << curl_easy_strerror(f.code);
  EXPECT_EQ(f.status, 201);
  Request r = server.Requests().at(0);
  // Shows that curl really asked before sending; without this header the test would not cover the
  // 100-continue exchange.
  EXPECT_EQ(r.Header("Expect"), "100-continue");
  EXPECT_EQ(r.body, body);
}

TEST(LoopbackServer, ResetInTheMiddleOfABodyReachesTheClient) {
  LoopbackServer server;
  server.Route("/cut", [](Connection& conn, const Request&) {
    conn.Write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nhalf");
    // Gives the four bytes time to reach the client, since a reset may discard data that has not
    // been read.
    conn.Sleep(100ms);
    conn.Reset();
  });
  Fetched f = Fetch(server.Url("/cut"));
  EXPECT_TRUE(f.code == CURLE_RECV_ERROR || f.code == CURLE_PARTIAL_FILE)
      << curl_easy_strerror(f.code);
  EXPECT_EQ(f.body, "half");
}

TEST(LoopbackServer, ConnectionHandlerSeesRawBytesAndCloseEndsTheBody) {
  LoopbackServer server(Tls::kNone, [](Connection& conn) {
    std::optional<Request> r = conn.ReadRequest(5s);
    if (!r) return;
    conn.Write("HTTP/1.1 200 OK\r\n\r\nuntil close");  // no length: the close ends the body
    conn.Close();
  });
  Fetched f = Fetch(server.Url("/anything"));
  ASSERT_EQ(f.code, CURLE_OK) << curl_easy_strerror(f.code);
  EXPECT_EQ(f.body, "until close");
  EXPECT_EQ(server.ConnectionCount(), 1u);
}

TEST(LoopbackServer, ShutsDownPromptlyWhateverHandlersAreDoing) {
  // Handlers asleep, waiting for a request that never comes, and writing to a peer that reads
  // nothing: the destructor must still return (a hang here ends the test program by timeout).
  auto server = std::make_unique<LoopbackServer>();
  server->Route("/sleep", [](Connection& conn, const Request&) { conn.Sleep(1h); });
  server->Route("/careless", [](Connection& conn, const Request&) {
    for (;;) {  // ignores every result: shutdown still ends it
      conn.Sleep(10ms);
      conn.Write("x");
    }
  });
  server->Route("/flood", [](Connection& conn, const Request&) {
    std::string block(1 << 20, 'x');
    // Announces 2^40 bytes, far more than the loop can send before shutdown.
    conn.Write("HTTP/1.1 200 OK\r\nContent-Length: 1099511627776\r\n\r\n");
    while (conn.Write(block)) {
    }
  });
  RawClient sleeper(server->Port()), idle(server->Port()), flooded(server->Port()),
      careless(server->Port());
  ASSERT_TRUE(sleeper.Send("GET /sleep HTTP/1.1\r\n\r\n"));
  ASSERT_TRUE(flooded.Send("GET /flood HTTP/1.1\r\n\r\n"));
  ASSERT_TRUE(careless.Send("GET /careless HTTP/1.1\r\n\r\n"));
  // Waits for three, since idle sends nothing. Without the wait the server could be destroyed
  // before the handlers had started.
  ASSERT_TRUE(server->WaitForRequests(3));
  auto start = std::chrono::steady_clock::now();
  server.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
  EXPECT_EQ(idle.ReadAll(), "");
}

TEST(LoopbackServer, CannedResponsesKeepTheConnectionAndOmitTheBodyForHead) {
  LoopbackServer server;
  const std::string response = RawResponse(200, {{"X-A", "1"}}, "body");
  server.Route("/r", response);
  RawClient client(server.Port());
  ASSERT_TRUE(client.Send("HEAD /r HTTP/1.1\r\n\r\nGET /r HTTP/1.1\r\nConnection: close\r\n\r\n"));
  // HEAD yields the response less the four bytes of "body", then GET yields all of it.
  // "Connection: close" on the second request lets ReadAll finish without its timeout.
  EXPECT_EQ(client.ReadAll(), response.substr(0, response.size() - 4) + response);
  EXPECT_EQ(server.ConnectionCount(), 1u);
}

// A machine short of threads for a moment delays a connection; one that stays short turns that
// connection away. Either way the server goes on serving the next ones.
TEST(LoopbackServer, NoThreadForAConnectionNeverEndsTheServer) {
  LoopbackServer server;
  server.Route("/r", RawResponse(200, {}, "served"));
  server.FailThreadStarts(3);
  EXPECT_EQ(Fetch(server.Url("/r")).body, "served") << "taken once a thread could be had";
  // Enough failures to outlast the server's retries, where the three above were overcome.
  server.FailThreadStarts(1000);
  RawClient turnedAway(server.Port());
  ASSERT_TRUE(turnedAway.Connected());
  EXPECT_EQ(turnedAway.ReadAll(), "");
  server.FailThreadStarts(0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Fetch(server.Url("/r")).body, "served");
  // One fetch before the shortage and three after; the connection turned away sent no request.
  EXPECT_EQ(server.RequestCount(), 4u);
}

TEST(LoopbackServer, WaitForRequestsGivesUp) {
  LoopbackServer server;
  EXPECT_FALSE(server.WaitForRequests(1, 50ms));
}

TEST(StandardRoutes, AnswerAsDocumented) {
  LoopbackServer server;
  AddStandardRoutes(server);
  const std::string o = server.Origin();
  struct Case {
    std::string path;
    long status;
    std::string bodyPart;  // found in the body
    std::string headPart;  // found in the response head
  };
  // Rows run in order against one server, and the two /flaky rows with key k depend on it: the
  // first uses up the one failure, the second gets the page. An empty bodyPart or headPart matches
  // anything.
  const Case cases[] = {
      {"/share", 200, "class=\"video-preview\" src=\"" + o + "/v/clip.jpg\"", "text/html"},
      {"/slowshare?ms=5", 200, "class=\"video-preview\" src=\"" + o + "/v/clip.jpg\"", "text/html"},
      {"/slowshare?ms=x", 400, "usage", ""},
      {"/nopreview", 200, "No preview", "text/html"},
      {"/connection", 200, "", "text/plain"},
      {"/echo", 200, "GET /echo HTTP/1.1\r\n", "application/octet-stream"},
      {"/redirect?to=http%3A%2F%2F127.0.0.1%3A1%2Fz&code=307", 307, "",
       "Location: http://127.0.0.1:1/z\r\n"},
      {"/redirect?to=/share", 302, "", "Location: /share\r\n"},
      {"/setcookie?a=1&b=2", 200, "", "Set-Cookie: a=1; Path=/\r\nSet-Cookie: b=2; Path=/\r\n"},
      {"/cookies", 200, "k=v; m=n", ""},
      {"/status?code=503", 503, "status 503", ""},
      {"/status?code=x", 400, "usage", ""},
      {"/trickle?bytes=3&ms=1", 200, "ttt", "Content-Length: 3\r\n"},
      {"/flaky?key=k&fail=1&retry-after=7", 503, "try 1 fails", "Retry-After: 7\r\n"},
      {"/flaky?key=k&fail=1&retry-after=7", 200, "video-preview", ""},
      {"/flaky?with=x", 400, "usage", ""},
      {"/pacedshare?kib=2&rate=64&name=a1", 200, "src=\"" + o + "/paced/2/64/a1.jpg\"", ""},
      {"/paced/2/64/a1.mp4", 200, "", "Content-Length: 2048\r\n"},
      {"/paced/2/0/a1.mp4", 400, "usage", ""},
      {"/nothing", 404, "not found", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Fetched f = Fetch(o + c.path, {.cookie = "k=v; m=n"});
    ASSERT_EQ(f.code, CURLE_OK) << curl_easy_strerror(f.code);
    EXPECT_EQ(f.status, c.status);
    EXPECT_NE(f.body.find(c.bodyPart), std::string::npos) << f.body;
    EXPECT_NE(f.head.find(c.headPart), std::string::npos) << f.head;
  }
  Fetched echo = Fetch(o + "/echo");
  EXPECT_EQ(echo.body, server.RawRequests().back());

  Fetched bigHeaders = Fetch(o + "/bigheaders?n=7000");
  EXPECT_GT(bigHeaders.head.size(), 7000u);
  EXPECT_NE(bigHeaders.head.find("Set-Cookie: big=1; Path=/\r\n"), std::string::npos);
  EXPECT_EQ(bigHeaders.head.find("Location"), std::string::npos);

  Fetched big = Fetch(o + "/big?mib=3");
  ASSERT_EQ(big.body.size(), 3u << 20);
  bool pattern = true;
  // The body is one MiB block repeated, so the pattern starts afresh at byte 1048576, which is
  // compared with BigBodyByte(0).
  for (std::size_t i = 0; i < big.body.size() && pattern; ++i)
    pattern = big.body[i] == BigBodyByte(i % (1 << 20));
  EXPECT_TRUE(pattern);
}

}  // namespace
}  // namespace vq::test
