// SPDX-License-Identifier: MIT
#pragma once
// The wire cases that both platforms run: the Linux layer against in-process servers, Wine's
// WinINet against the same servers run by scripts/test-windows. Each case names what both
// platforms do; where Wine does otherwise, the case gives Wine's outcome beside it and says why.
// The layer keeps to WinINet's documented behaviour, so where Wine departs from the
// documentation, the layer's outcome is the one the documentation gives.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/web/wininet_client.h"

namespace vq::wire_test {

// Three servers with the standard routes (tests/support/standard_routes.h) on 127.0.0.1, and
// the plain and the https one again on [::1] (0 where the machine has no IPv6 loopback).
struct Servers {
  INTERNET_PORT plain = 0;
  INTERNET_PORT tls = 0;  // https; the certificate names localhost, 127.0.0.1 and ::1
  INTERNET_PORT proxy = 0;
  INTERNET_PORT plain6 = 0;
  INTERNET_PORT tls6 = 0;
};

enum class Platform { kLayer, kWine };

struct Outcome {
  bool sent = true;
  DWORD error = 0;                           // the send's code when it fails
  std::optional<std::string> unsentHeaders;  // the queried block after a failed send
  int status = 200;
  std::optional<std::string> body;         // for /echo: the request as it arrived
  std::optional<std::string> requestLine;  // the echoed request's first line alone
  std::vector<std::string> bodyHas;
  std::vector<std::string> bodyLacks;
  std::optional<std::string> headerLine;  // a whole line of the raw header block
};

struct Step {
  Call call;
  Outcome outcome;
  std::optional<Outcome> wine = std::nullopt;  // where Wine's outcome is another
};

struct WireCase {
  std::string name;  // a test name: letters and digits
  std::vector<Step> steps;
  std::string whyWineDiffers;   // required when a step has an outcome for Wine
  std::string whySkipped = {};  // set when the case cannot run on this machine
};

inline constexpr DWORD kBaseFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NEED_FILE;
// Published value; the web access never sets it, the layer always checks the name.
inline constexpr DWORD INTERNET_FLAG_IGNORE_CERT_CN_INVALID = 0x00001000;

inline Outcome Echoed(std::string request) {
  Outcome outcome;
  outcome.body = std::move(request);
  return outcome;
}

inline Outcome Refused(DWORD error, std::optional<std::string> unsentHeaders = std::nullopt) {
  Outcome outcome;
  outcome.sent = false;
  outcome.error = error;
  outcome.unsentHeaders = std::move(unsentHeaders);
  return outcome;
}

inline Outcome WithStatus(int status, std::optional<std::string> body = std::nullopt) {
  Outcome outcome;
  outcome.status = status;
  outcome.body = std::move(body);
  return outcome;
}

inline std::vector<WireCase> WireCases(const Servers& s) {
  const std::string port = std::to_string(s.plain);
  const std::string tlsPort = std::to_string(s.tls);
  const std::string host = "Host: 127.0.0.1:" + port + "\r\n";
  const std::string tlsHost = "Host: localhost:" + tlsPort + "\r\n";
  const std::string agent = "User-Agent: vq-agent\r\n";
  const auto to = [&](std::string object) {
    Call call;
    call.port = s.plain;
    call.object = std::move(object);
    return call;
  };
  const auto toTls = [&](std::string object) {
    Call call = to(std::move(object));
    call.host = "localhost";
    call.port = s.tls;
    call.flags |= INTERNET_FLAG_SECURE;
    return call;
  };
  const auto with = [](Call call, auto&& change) {
    change(call);
    return call;
  };
  const auto headers = [&](std::string text) {
    return with(to("/echo"), [&](Call& c) { c.headers = std::move(text); });
  };
  const auto send = [&](std::string verb, std::optional<std::string> body) {
    return with(to("/echo"), [&](Call& c) {
      c.verb = std::move(verb);
      c.body = std::move(body);
    });
  };
  // The request that reaches /echo, from its request line to its end.
  const auto get = [&](std::string lines) { return "GET /echo HTTP/1.1\r\n" + host + lines; };
  const auto get6 = [&](std::string hostLine) {
    return "GET /echo HTTP/1.1\r\n" + hostLine + agent + "\r\n";
  };
  const auto redirect = [&](std::string verb, int code) {
    return with(to("/redirect?to=/echo&code=" + std::to_string(code)), [&](Call& c) {
      c.verb = std::move(verb);
      if (c.verb == "POST") c.body = "k=v";
      c.headers = "X-Z: z";
    });
  };
  const auto proxied = [&](Call call, std::string list) {
    call.accessType = INTERNET_OPEN_TYPE_PROXY;
    call.proxy = std::move(list);
    return call;
  };
  const std::string proxyList = "http=127.0.0.1:" + std::to_string(s.proxy);
  const std::string tlsEcho = "https%3A%2F%2Flocalhost%3A" + tlsPort + "%2Fecho";
  const std::string plainEcho = "http%3A%2F%2F127.0.0.1%3A" + port + "%2Fecho";
  const std::string form = "Content-Type: application/x-www-form-urlencoded";
  const std::string defaults =
      "Referer: http://h/p\r\nAccept: */*\r\nAccept-Language: zh-cn\r\n" + form;

  Outcome upToHttps;
  upToHttps.requestLine = "GET /echo HTTP/1.1";
  upToHttps.bodyHas = {tlsHost};
  Outcome notFollowed = WithStatus(302, "redirect\n");
  notFollowed.headerLine = "Location: /echo";
  Outcome downNotFollowed = WithStatus(302, "redirect\n");
  downNotFollowed.headerLine = "Location: http://127.0.0.1:" + port + "/echo";
  Outcome downFollowed;
  downFollowed.requestLine = "GET /echo HTTP/1.1";
  Outcome storeHolds;
  storeHolds.bodyHas = {"wa=1", "wb=2", "wr=3"};
  Outcome storeLacks;
  storeLacks.bodyLacks = {"wn=4"};
  const auto noCookies = [](Call call) {
    call.flags |= INTERNET_FLAG_NO_COOKIES;
    return call;
  };
  const auto toIpv6 = [&](std::string server, bool secure, DWORD flags = 0) {
    Call call = secure ? toTls("/echo") : to("/echo");
    call.host = std::move(server);
    call.port = secure ? s.tls6 : s.plain6;
    call.flags |= flags;
    return call;
  };
  const std::string host6 = "Host: [::1]:" + std::to_string(s.plain6) + "\r\n";
  const std::string tlsHost6 = "Host: [::1]:" + std::to_string(s.tls6) + "\r\n";
  const std::string noIpv6 = s.plain6 == 0 ? "this machine has no IPv6 loopback" : "";

  return {
      {"GetCarriesOnlyHostAndAgent",
       {{to("/echo?a=b"), Echoed("GET /echo?a=b HTTP/1.1\r\n" + host + agent + "\r\n")}},
       ""},
      // Framing: when Content-Length appears, its value, the body.
      {"PostBody",
       {{send("POST", std::string("a=1&b=\0z", 8)),
         Echoed("POST /echo HTTP/1.1\r\n" + host + agent + "Content-Length: 8\r\n\r\n" +
                std::string("a=1&b=\0z", 8)),
         Echoed("POST /echo HTTP/1.1\r\n" + host + "Content-Length: 8\r\n" + agent + "\r\n" +
                std::string("a=1&b=\0z", 8))},
        {send("POST", std::string()),
         Echoed("POST /echo HTTP/1.1\r\n" + host + agent + "Content-Length: 0\r\n\r\n"),
         Echoed("POST /echo HTTP/1.1\r\n" + host + "Content-Length: 0\r\n" + agent + "\r\n")},
        {send("POST", std::nullopt),
         Echoed("POST /echo HTTP/1.1\r\n" + host + agent + "Content-Length: 0\r\n\r\n"),
         Echoed("POST /echo HTTP/1.1\r\n" + host + "Content-Length: 0\r\n" + agent + "\r\n")}},
       "Wine puts Content-Length straight after Host, the layer after the caller's lines; the "
       "framing is the same"},
      {"OtherVerbsAndGetBodies",
       {{send("GET", std::string("xyz")), Echoed(get(agent + "Content-Length: 3\r\n\r\nxyz")),
         Echoed(get("Content-Length: 3\r\n" + agent + "\r\nxyz"))},
        {send("GET", std::string()), Echoed(get(agent + "\r\n"))},
        {send("PUT", std::string("p")),
         Echoed("PUT /echo HTTP/1.1\r\n" + host + agent + "Content-Length: 1\r\n\r\np"),
         Echoed("PUT /echo HTTP/1.1\r\n" + host + "Content-Length: 1\r\n" + agent + "\r\np")},
        {send("DELETE", std::nullopt),
         Echoed("DELETE /echo HTTP/1.1\r\n" + host + agent + "Content-Length: 0\r\n\r\n"),
         Echoed("DELETE /echo HTTP/1.1\r\n" + host + "Content-Length: 0\r\n" + agent + "\r\n")}},
       "Wine puts Content-Length straight after Host, the layer after the caller's lines"},
      {"PostWithCallersContentType",
       {{with(send("POST", "k=v"), [](Call& c) { c.headers = "Content-Type: text/plain"; }),
         Echoed("POST /echo HTTP/1.1\r\n" + host + agent +
                "Content-Type: text/plain\r\nContent-Length: 3\r\n\r\nk=v"),
         Echoed("POST /echo HTTP/1.1\r\n" + host + "Content-Length: 3\r\n" + agent +
                "Content-Type: text/plain\r\n\r\nk=v")}},
       "Wine puts Content-Length straight after Host, the layer after the caller's lines"},
      {"HeaderTextSplitAndBlankLines",
       {{headers(""), Echoed(get(agent + "\r\n"))},
        {headers("X-A: 1"), Echoed(get(agent + "X-A: 1\r\n\r\n"))},
        {headers("X-A: 1\rX-B: 2\n\r\nX-C: 3\r\n"),
         Echoed(get(agent + "X-A: 1\r\nX-B: 2\r\nX-C: 3\r\n\r\n"))},
        {headers("X-A: 1\rX-B: 2\nX-C: 3\r\nX-D: 4"),
         Echoed(get(agent + "X-A: 1\r\nX-B: 2\r\nX-C: 3\r\nX-D: 4\r\n\r\n"))},
        {headers("\r\n\r\nX-A: 1\r\n\r\n\nX-B: 2\r\n"),
         Echoed(get(agent + "X-A: 1\r\nX-B: 2\r\n\r\n"))},
        {headers("X-A: a:b:c"), Echoed(get(agent + "X-A: a:b:c\r\n\r\n"))},
        {headers(defaults), Echoed(get(agent + defaults + "\r\n\r\n"))}},
       ""},
      {"HeaderLineWithoutAColon",
       {{headers("X-A: 1\r\ngarbage\r\nX-B: 2"), Echoed(get(agent + "X-A: 1\r\nX-B: 2\r\n\r\n"))},
        {headers("garbage\r\nX-A: 1\r\nmore garbage"), Echoed(get(agent + "X-A: 1\r\n\r\n")),
         Echoed(get(agent + "\r\n"))}},
       "Wine drops the whole text when it starts with a line without a colon; the layer drops "
       "such lines wherever they stand"},
      {"HeaderEmptyNameAndEmptyValue",
       {{headers(": v\r\nX-E:"), Echoed(get(agent + "X-E:\r\n\r\n")),
         Echoed(get(agent + ": v\r\nX-E: \r\n\r\n"))}},
       "Wine sends a line with an empty name, and an empty value with a blank after the colon; "
       "the layer drops the first and sends the second as it came"},
      {"HeaderBlanksAroundNameAndValue",
       {{headers("  X-A \t:   1 2  \t"), Echoed(get(agent + "X-A: 1 2\r\n\r\n")),
         Echoed(get(agent + "X-A \t: 1 2  \t\r\n\r\n"))}},
       "Wine trims only the blanks before the name and right after the colon; the layer trims "
       "name and value on both sides"},
      {"HeaderLaterLineOfTheSameNameReplaces",
       {{headers("X-A: 1\r\nX-B: 2\r\nx-a: 3"), Echoed(get(agent + "X-A: 3\r\nX-B: 2\r\n\r\n")),
         Echoed(get(agent + "X-B: 2\r\nx-a: 3\r\n\r\n"))}},
       "Wine drops the earlier line and adds the later one at the end in its spelling; the layer "
       "replaces the value in place under the first spelling"},
      {"CallersFramingLine",
       // A Content-Length that the body does not match would leave the server waiting.
       {{headers("Content-Length: 0\r\nX-A: 1"), Echoed(get(agent + "X-A: 1\r\n\r\n")),
         Echoed(get(agent + "Content-Length: 0\r\nX-A: 1\r\n\r\n"))}},
       "Wine sends the caller's Content-Length line; the layer frames the body itself and drops "
       "it"},
      {"CallersHostAgentAndAccept",
       {{headers("Host: other.example\r\nUser-Agent: Foo"),
         Echoed("GET /echo HTTP/1.1\r\nHost: other.example\r\nUser-Agent: Foo\r\n\r\n")},
        {headers("Accept: */*\r\nX-Accept: y"),
         Echoed(get(agent + "Accept: */*\r\nX-Accept: y\r\n\r\n"))}},
       ""},
      {"AgentText",
       {{with(to("/echo"), [](Call& c) { c.agent = "Agent\r\nX-Forged: 1"; }),
         Echoed(get("User-Agent: Agent\r\n\r\n")),
         Echoed(get("User-Agent: Agent\r\nX-Forged: 1\r\n\r\n"))},
        {with(to("/echo"), [](Call& c) { c.agent = ""; }), Echoed(get("\r\n")),
         Echoed(get("User-Agent: \r\n\r\n"))}},
       "Wine sends a line break inside the agent text as it is, which adds a header line, and "
       "an empty agent as an empty line; the layer ends the agent at the line break and leaves "
       "an empty one out"},
      {"ObjectName",
       {{to("/echo?q= s&t=%41"),
         Echoed("GET /echo?q=%20s&t=%41 HTTP/1.1\r\n" + host + agent + "\r\n")},
        {to("echo"), Echoed(get(agent + "\r\n"))},
        {to("/echo?\xc4\xe3\xba\xc3"),
         Echoed("GET /echo?\xc4\xe3\xba\xc3 HTTP/1.1\r\n" + host + agent + "\r\n")}},
       ""},
      {"ObjectNameControlBytes",
       {{to("/echo?\x01\x7f"), Refused(ERROR_INTERNET_INVALID_URL),
         Echoed("GET /echo?\x01\x7f HTTP/1.1\r\n" + host + agent + "\r\n")},
        {to("/echo?a\r\nX-Inj: 1"), Refused(ERROR_INTERNET_INVALID_URL),
         Echoed("GET /echo?a\r\nX-Inj:%201 HTTP/1.1\r\n" + host + agent + "\r\n")}},
       "Wine puts control bytes, CR and LF too, on the request line as they are; the layer "
       "refuses the send, so nothing can be injected into the request"},
      {"RedirectsFollowed",
       {{redirect("GET", 302), Echoed(get(agent + "X-Z: z\r\n\r\n")),
         Echoed("GET /echo HTTP/1.1\r\n" + agent + "X-Z: z\r\n" + host + "\r\n")},
        {redirect("POST", 301), Echoed(get(agent + "X-Z: z\r\n\r\n")),
         Echoed("GET /echo HTTP/1.1\r\n" + agent + "X-Z: z\r\n" + host + "\r\n")},
        {redirect("POST", 302), Echoed(get(agent + "X-Z: z\r\n\r\n")),
         Echoed("GET /echo HTTP/1.1\r\n" + agent + "X-Z: z\r\n" + host + "\r\n")},
        {redirect("POST", 303), Echoed(get(agent + "X-Z: z\r\n\r\n")),
         Echoed("GET /echo HTTP/1.1\r\n" + agent + "X-Z: z\r\n" + host + "\r\n")}},
       "after a redirect Wine sends User-Agent, then the caller's lines, then Host"},
      {"Redirect307KeepsVerbAndBody",
       {{redirect("POST", 307),
         Echoed("POST /echo HTTP/1.1\r\n" + host + agent +
                "X-Z: z\r\nContent-Length: 3\r\n\r\nk=v"),
         Echoed("POST /echo HTTP/1.1\r\n" + agent + "X-Z: z\r\n" + host + "\r\n")}},
       "Wine keeps the verb on a 307 but loses the body and its Content-Length; the layer sends "
       "both again, as a 307 asks"},
      {"RedirectsNotFollowed",
       {{with(to("/redirect?to=/echo&code=302"),
              [](Call& c) { c.flags = kBaseFlags | INTERNET_FLAG_NO_AUTO_REDIRECT; }),
         notFollowed},
        {to("/redirect?to=/echo&code=308"), WithStatus(308, "redirect\n")}},
       ""},
      {"ProxyList",
       {{proxied(to("/echo"), proxyList), Echoed(get(agent + "\r\n")),
         Echoed("GET http://127.0.0.1:" + port + "/echo HTTP/1.1\r\n" + host + agent + "\r\n")},
        {proxied(to("/echo"), "http="), Echoed(get(agent + "\r\n"))}},
       "Wine sends a request for 127.0.0.1 through the proxy when the bypass list is empty; as "
       "documented, the layer never proxies localhost, 127.0.0.1 or [::1]"},
      // By address: Wine would reuse an idle direct connection to localhost, proxy or not, and
      // it refuses the certificate for 127.0.0.1 (below), so it keeps no such connection.
      {"ProxyListIsForPlainHttpOnly",
       {{with(proxied(toTls("/echo"), proxyList), [](Call& c) { c.host = "127.0.0.1"; }),
         Echoed("GET /echo HTTP/1.1\r\nHost: 127.0.0.1:" + tlsPort + "\r\n" + agent + "\r\n"),
         WithStatus(404, "not found\n")}},
       "Wine tunnels https through the \"http=\" proxy (the plain test server answers the "
       "CONNECT with its 404); the list names a proxy for http only, so the layer goes direct"},
      {"Https",
       {{toTls("/echo"), Echoed("GET /echo HTTP/1.1\r\n" + tlsHost + agent + "\r\n")},
        // As documented, INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS lets http to https through
        // too; both platforms follow it with or without the flag.
        {with(to("/redirect?to=" + tlsEcho), [](Call& c) { c.host = "localhost"; }), upToHttps},
        {with(to("/redirect?to=" + tlsEcho),
              [](Call& c) {
                c.host = "localhost";
                c.flags |= INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS;
              }),
         upToHttps}},
       ""},
      {"HttpsToHttpNotFollowed",
       {{toTls("/redirect?to=" + plainEcho), downNotFollowed, downFollowed}},
       "Wine follows https to http; without INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTP the "
       "documentation has it refused, so the layer hands back the 3xx"},
      {"HttpsByAddress",
       {{with(toTls("/echo"), [](Call& c) { c.host = "127.0.0.1"; }),
         Echoed("GET /echo HTTP/1.1\r\nHost: 127.0.0.1:" + tlsPort + "\r\n" + agent + "\r\n"),
         Refused(ERROR_INTERNET_SEC_CERT_CN_INVALID, "\r\n")}},
       "Wine does not match the certificate's IP address entry and refuses 127.0.0.1 as a wrong "
       "name; the layer accepts it"},
      {"FailedSends",
       {{with(to("/echo"),
              [](Call& c) {
                c.host = "vq-nowhere.invalid";
                c.port = 80;
              }),
         Refused(ERROR_INTERNET_NAME_NOT_RESOLVED),
         Refused(ERROR_INTERNET_NAME_NOT_RESOLVED, "\r\n")},
        {with(to("/echo"), [](Call& c) { c.port = 1; }), Refused(ERROR_INTERNET_CANNOT_CONNECT),
         Refused(ERROR_INTERNET_CANNOT_CONNECT, "\r\n")}},
       "with no response at all, Wine's header query succeeds with a block of one CRLF; the "
       "layer's fails and leaves the buffer untouched"},
      // The server name of an IPv6 literal, as the web access gives it: in brackets.
      {"Ipv6Literal",
       {{toIpv6("[::1]", false), Echoed(get6(host6))},
        {toIpv6("[::1]", true), Echoed(get6(tlsHost6)),
         Refused(ERROR_INTERNET_SEC_CERT_CN_INVALID, "\r\n")},
        {toIpv6("[::1]", true, INTERNET_FLAG_IGNORE_CERT_CN_INVALID), Echoed(get6(tlsHost6))},
        // Written out in full: libcurl names the host in its shortest form.
        {toIpv6("[0:0:0:0:0:0:0:1]", false), Echoed(get6(host6)),
         Echoed(get6("Host: [0:0:0:0:0:0:0:1]:" + std::to_string(s.plain6) + "\r\n"))},
        // Without brackets the layer puts them in; Wine writes the bare literal into Host.
        {toIpv6("::1", false), Echoed(get6(host6)),
         Echoed(get6("Host: ::1:" + std::to_string(s.plain6) + "\r\n"))}},
       "Wine does not match the certificate's IP address entry for ::1 either; it writes the "
       "literal into the Host line as given, so one without brackets runs into the port; the "
       "layer's Host names the literal in brackets, in the shortest form",
       noIpv6},
      // Last: on Linux the store lives as long as the process, and these cookies would reach
      // every later request to 127.0.0.1.
      {"CookiesKeptByThePlatformStore",
       {{to("/setcookie?wa=1&wb=2"), WithStatus(200)},
        // A cookie set on a redirect is stored, and sent on the next hop.
        {to("/redirect?to=%2Fsetcookie%3Fwr%3D3"), WithStatus(200)},
        {to("/cookies"), storeHolds},
        // INTERNET_FLAG_NO_COOKIES neither sends nor stores.
        {noCookies(to("/cookies")), WithStatus(200, "")},
        {noCookies(to("/setcookie?wn=4")), WithStatus(200)},
        {to("/cookies"), storeLacks}},
       ""},
  };
}

inline void ExpectOutcome(const Result& result, const Outcome& expected) {
  EXPECT_EQ(result.sent, expected.sent) << "error " << result.sendError;
  if (!expected.sent) {
    EXPECT_TRUE(result.opened) << "nothing is resolved before the send";
    EXPECT_EQ(result.sendError, expected.error);
    EXPECT_EQ(result.body, "");
    EXPECT_EQ(result.rawHeaders, expected.unsentHeaders);
    return;
  }
  EXPECT_EQ(result.Status(), expected.status)
      << (result.rawHeaders ? *result.rawHeaders : "no headers");
  if (expected.body) {
    EXPECT_EQ(result.body, *expected.body);
  }
  if (expected.requestLine) {
    EXPECT_EQ(result.body.substr(0, result.body.find("\r\n")), *expected.requestLine);
  }
  for (const std::string& part : expected.bodyHas) {
    EXPECT_NE(result.body.find(part), std::string::npos) << part << " not in " << result.body;
  }
  for (const std::string& part : expected.bodyLacks) {
    EXPECT_EQ(result.body.find(part), std::string::npos) << part << " in " << result.body;
  }
  if (expected.headerLine) {
    ASSERT_TRUE(result.rawHeaders);
    EXPECT_NE(result.rawHeaders->find("\r\n" + *expected.headerLine + "\r\n"), std::string::npos)
        << *result.rawHeaders;
  }
}

inline void RunWireCase(const WireCase& wireCase, Platform platform,
                        const WinInetEntries& wininet) {
  if (!wireCase.whySkipped.empty()) GTEST_SKIP() << wireCase.whySkipped;
  for (std::size_t i = 0; i < wireCase.steps.size(); ++i) {
    const Step& step = wireCase.steps[i];
    SCOPED_TRACE("step " + std::to_string(i + 1) + ": " + step.call.verb + " " + step.call.object);
    if (step.wine) {
      EXPECT_FALSE(wireCase.whyWineDiffers.empty()) << "a difference says why";
    }
    ExpectOutcome(Fetch(wininet, step.call),
                  platform == Platform::kWine && step.wine ? *step.wine : step.outcome);
  }
}

// Test names of the cases, for a parameterised suite over the table.
inline std::string WireCaseName(const ::testing::TestParamInfo<std::size_t>& info) {
  return WireCases({})[info.param].name;
}

// The raw header block: status line first, an empty line last. Too small a buffer for it:
// FALSE, ERROR_INSUFFICIENT_BUFFER, the size needed, the buffer untouched; then the size named
// is enough. The big block's cookie stays out of the store, and so out of later requests.
inline void ExpectRawHeaderBlock(const WinInetEntries& wininet, INTERNET_PORT port) {
  Call created;
  created.port = port;
  created.object = "/status?code=201";
  const Result result = Fetch(wininet, created);
  ASSERT_TRUE(result.rawHeaders);
  EXPECT_EQ(result.rawHeaders->substr(0, 22), "HTTP/1.1 201 Created\r\n");
  EXPECT_TRUE(result.rawHeaders->ends_with("\r\n\r\n")) << *result.rawHeaders;

  Handle session(wininet.InternetOpenA("vq-agent", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0),
                 wininet);
  Handle connection(wininet.InternetConnectA(session.get(), "127.0.0.1", port, nullptr, nullptr,
                                             INTERNET_SERVICE_HTTP, 0, 0),
                    wininet);
  Handle request(
      wininet.HttpOpenRequestA(connection.get(), "GET", "/bigheaders?n=6000", "HTTP/1.1", nullptr,
                               nullptr, kBaseFlags | INTERNET_FLAG_NO_COOKIES, 0),
      wininet);
  ASSERT_TRUE(wininet.HttpSendRequestA(request.get(), "", 0, nullptr, 0));
  std::string buffer(5000, ' ');
  DWORD length = 5000;
  EXPECT_FALSE(wininet.HttpQueryInfoA(request.get(), HTTP_QUERY_RAW_HEADERS_CRLF, buffer.data(),
                                      &length, nullptr));
  EXPECT_EQ(WinInetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_GT(length, 6000u);
  EXPECT_EQ(buffer, std::string(5000, ' '));
  std::string whole(length, '\0');
  EXPECT_TRUE(wininet.HttpQueryInfoA(request.get(), HTTP_QUERY_RAW_HEADERS_CRLF, whole.data(),
                                     &length, nullptr));
  EXPECT_EQ(whole.size(), length + 1) << "the length returned leaves the zero byte out";
  EXPECT_EQ(whole.substr(0, 17), "HTTP/1.1 200 OK\r\n");
}

}  // namespace vq::wire_test
