// SPDX-License-Identifier: MIT
// Redirects as the layer follows them itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/loopback_server.h"
#include "tests/web/curl/layer_client.h"

namespace vq::curl_test {
namespace {

// Fetches paths that answer with a redirect and checks both the result the caller gets and the
// requests the server recorded. The constructor routes /final, where many of the chains end, and
// the tests add their own starting paths. Loops over cases share one server, so they call
// ClearRecording before each fetch to make counts and indexes refer to that case alone. In a
// recording, entry 0 is the caller's request and entry 1 is the hop the layer made by itself.
class Redirects : public ::testing::Test {
 protected:
  Redirects() { server_.Route("/final", RawResponse(200, {}, "final")); }

  // Members are built in this order and destroyed in reverse, so the hooks exist before the server
  // does and outlast it.
  ScopedTestHooks hooks_;
  LoopbackServer server_;
};

// Codes 301, 302 and 303 turn the next request into a GET without a body, while 307 repeats verb
// and body. The other codes in the table come back to the caller as they are, although each answer
// carries a Location.
TEST_F(Redirects, CodesVerbsAndBodies) {
  struct Case {
    int code;
    std::string verb;
    bool followed;
    // This field and bodyKept are read just for followed cases, so the other rows leave them
    // blank.
    std::string nextVerb;
    bool bodyKept;
  };
  const std::vector<Case> cases = {
      {301, "POST", true, "GET", false}, {302, "POST", true, "GET", false},
      {303, "POST", true, "GET", false}, {307, "POST", true, "POST", true},
      {302, "PUT", true, "GET", false},  {303, "GET", true, "GET", false},
      {307, "PUT", true, "PUT", true},   {308, "POST", false, "", false},
      {300, "GET", false, "", false},    {304, "GET", false, "", false},
      {305, "GET", false, "", false},    {200, "GET", false, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " " + c.verb);
    server_.Route("/from", RawResponse(c.code, {{"Location", "/final"}}, "from"));
    server_.ClearRecording();
    Call call = CallTo(server_, "/from");
    call.verb = c.verb;
    // Even the GET cases carry a body. The 303 GET row thus shows that the body is dropped
    // although the verb does not change.
    call.body = "k=v";
    call.headers = "Content-Type: application/x-www-form-urlencoded\r\nX-Keep: 1";
    const Result result = Fetch(call);
    ASSERT_TRUE(result.sent) << result.sendError;
    const auto requests = server_.Requests();
    if (!c.followed) {
      EXPECT_EQ(requests.size(), 1u);
      EXPECT_EQ(result.Status(), c.code);
      // A 304 response has no body in HTTP, so the text given to the route cannot be expected
      // here.
      if (c.code != 304) {
        EXPECT_EQ(result.body, "from");
      }
      continue;
    }
    // This has to be an ASSERT, because requests[1] is read below and must exist.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(result.Status(), 200);
    EXPECT_EQ(result.body, "final");
    const Request& next = requests[1];
    EXPECT_EQ(next.method, c.nextVerb);
    EXPECT_EQ(next.target, "/final");
    // Other caller headers go along on each followed hop; Content-Type and Content-Length go only
    // where the body does.
    EXPECT_EQ(next.Header("X-Keep"), "1");
    if (c.bodyKept) {
      EXPECT_EQ(next.body, "k=v");
      EXPECT_EQ(next.Header("Content-Length"), "3");
      EXPECT_EQ(next.Header("Content-Type"), "application/x-www-form-urlencoded");
    } else {
      EXPECT_EQ(next.body, "");
      EXPECT_FALSE(next.HasHeader("Content-Length"));
      EXPECT_FALSE(next.HasHeader("Content-Type"));
    }
  }
}

// Comparing the raw bytes also catches a stray line left over from the POST, which checks of
// single headers would miss.
TEST_F(Redirects, SecondRequestIsExactlyAFreshGet) {
  server_.Route("/from", RedirectResponse(303, "/final"));
  Call call = CallTo(server_, "/from");
  call.verb = "POST";
  call.body = "k=v";
  ASSERT_TRUE(Fetch(call).sent);
  const auto raw = server_.RawRequests();
  ASSERT_EQ(raw.size(), 2u);
  EXPECT_EQ(raw[1], "GET /final HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server_.Port()) +
                        "\r\nUser-Agent: vq-agent\r\n\r\n");
}

TEST_F(Redirects, NotFollowedWhenForbiddenOrWithoutLocation) {
  struct Case {
    const char* name;
    std::string response;
    DWORD flags;
  };
  const std::vector<Case> cases = {
      {"NO_AUTO_REDIRECT", RedirectResponse(302, "/final"), INTERNET_FLAG_NO_AUTO_REDIRECT},
      {"no Location", RawResponse(302, {}, "redirect\n"), 0},
      {"empty Location", RawResponse(302, {{"Location", ""}}, "redirect\n"), 0},
      {"Location of another scheme", RedirectResponse(302, "ftp://127.0.0.1/x"), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_.Route("/from", c.response);
    server_.ClearRecording();
    Call call = CallTo(server_, "/from");
    // The flag is added to those CallTo has set instead of replacing them.
    call.flags |= c.flags;
    const Result result = Fetch(call);
    EXPECT_TRUE(result.sent);
    EXPECT_EQ(result.Status(), 302);
    EXPECT_EQ(result.body, "redirect\n");
    // One request means that the layer did not try the Location at all; the 302 and its body reach
    // the caller as a normal result.
    EXPECT_EQ(server_.RequestCount(), 1u);
  }
}

// The base is /dir/page?old=1. So "next" replaces the last segment, "?q=2" replaces just the
// query, and "../up" climbs from /dir/ to the root. A fragment is not sent, and a space goes out
// as %20.
TEST_F(Redirects, RelativeLocationsResolveAgainstTheRequest) {
  const std::string port = std::to_string(server_.Port());
  struct Case {
    std::string location;
    std::string target;
  };
  const std::vector<Case> cases = {
      {"next", "/dir/next"},
      {"/abs?x=1", "/abs?x=1"},
      {"?q=2", "/dir/page?q=2"},
      {"../up", "/up"},
      {"//127.0.0.1:" + port + "/other", "/other"},
      {"http://127.0.0.1:" + port + "/full#frag", "/full"},
      {"/with space", "/with%20space"},
  };
  // Catches the resolved targets that have no route of their own, so a wrong target still answers
  // and shows up in the comparison below.
  server_.Route("*", RawResponse(200, {}, "landed"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.location);
    // The path redirects only while the query has "old". The "?q=2" case comes back to this same
    // path without it and gets the 200, which keeps it from looping.
    server_.Route("/dir/page", [&c](Connection& connection, const Request& request) {
      connection.Write(request.QueryParam("old") ? RedirectResponse(302, c.location)
                                                 : RawResponse(200, {}, "landed"));
    });
    server_.ClearRecording();
    const Result result = Fetch(CallTo(server_, "/dir/page?old=1"));
    EXPECT_EQ(result.body, "landed");
    const auto requests = server_.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].target, c.target);
  }
}

// A chain /hop?n=K -> /hop?n=K+1 ... that ends in a 200 at n=length.
TEST_F(Redirects, AtMostTenHops) {
  // With length 10 the requests run from n=0 to n=10, and the eleventh gets the 200. With length
  // 11 the eleventh request still gets a 302, which is handed back because ten hops are used up.
  // Both make 11 requests, so the status tells them apart.
  for (const int length : {10, 11}) {
    SCOPED_TRACE("chain of " + std::to_string(length) + " redirects");
    server_.Route("/hop", [length](Connection& connection, const Request& request) {
      const int n = std::stoi(request.QueryParam("n").value_or("0"));
      connection.Write(n >= length ? RawResponse(200, {}, "end")
                                   : RedirectResponse(302, "/hop?n=" + std::to_string(n + 1)));
    });
    server_.ClearRecording();
    const Result result = Fetch(CallTo(server_, "/hop?n=0"));
    EXPECT_TRUE(result.sent);
    EXPECT_EQ(server_.RequestCount(), 11u);
    EXPECT_EQ(result.Status(), length == 10 ? 200 : 302);
  }
}

// Needs two servers, one plain and one with TLS, each redirecting to the other.
TEST_F(Redirects, HttpToHttpsFollowedHttpsToHttpNot) {
  LoopbackServer secure(test::Tls::kTrusted);
  secure.Route("/final", RawResponse(200, {}, "secure final"));
  secure.Route("/down", RedirectResponse(302, server_.Url("/final")));
  server_.Route("/up", RedirectResponse(302, secure.Url("/final")));

  const Result up = Fetch(CallTo(server_, "/up"));
  EXPECT_EQ(up.Status(), 200);
  EXPECT_EQ(up.body, "secure final");
  EXPECT_EQ(secure.RequestCount(), 1u);

  // The plain server has already recorded /up; without clearing, the count of 0 below could not
  // show that the downgrade was never requested.
  server_.ClearRecording();
  const Result down = Fetch(CallTo(secure, "/down"));
  EXPECT_TRUE(down.sent);
  EXPECT_EQ(down.Status(), 302);
  EXPECT_EQ(down.body, "redirect\n");
  EXPECT_EQ(server_.RequestCount(), 0u);
}

TEST_F(Redirects, CookiesSetOnARedirectGoToTheNextHop) {
  // A path of its own keeps the cookie away from every other request of the process.
  server_.Route("/rd/login",
                RedirectResponse(302, "/rd/home", {{"Set-Cookie", "hop=1; Path=/rd"}}));
  server_.Route("/rd/home", RawResponse(200, {}, "home"));
  struct Case {
    const char* name;
    DWORD flags;
    std::string cookie;
  };
  // The order matters: the first case leaves hop=1 in the store, so the second shows that the flag
  // also holds back a cookie already stored.
  for (const Case& c :
       {Case{"store in use", 0, "hop=1"}, Case{"NO_COOKIES", INTERNET_FLAG_NO_COOKIES, ""}}) {
    SCOPED_TRACE(c.name);
    server_.ClearRecording();
    Call call = CallTo(server_, "/rd/login");
    call.flags |= c.flags;
    EXPECT_EQ(Fetch(call).body, "home");
    const auto requests = server_.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].Header("Cookie"), c.cookie);
  }
}

TEST_F(Redirects, CallersHostStaysOnTheFirstHop) {
  server_.Route("/from", RedirectResponse(302, "/final"));
  Call call = CallTo(server_, "/from");
  call.headers = "Host: named.example";
  EXPECT_EQ(Fetch(call).body, "final");
  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].Header("Host"), "named.example");
  // The second hop names the host and port of its own address, even though it goes to the same
  // server.
  EXPECT_EQ(requests[1].Header("Host"), "127.0.0.1:" + std::to_string(server_.Port()));
}

}  // namespace
}  // namespace vq::curl_test
