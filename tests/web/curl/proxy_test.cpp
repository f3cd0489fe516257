// SPDX-License-Identifier: MIT
// The session's proxy list: used for plain http only, never for loopback hosts, never taken
// from the environment.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "tests/support/loopback_server.h"
#include "tests/web/curl/layer_client.h"

namespace vq::curl_test {
namespace {

// Two servers answer with different bodies, so the body of a result tells which way the request
// went. Each test gets a fresh fixture, so the counts start at zero.
class Proxy : public ::testing::Test {
 protected:
  Proxy() {
    proxy_.Route("*", RawResponse(200, {}, "via proxy"));
    direct_.Route("*", RawResponse(200, {}, "direct"));
  }
  std::string ProxyPort() const { return std::to_string(proxy_.Port()); }
  // A plain-http call to a name only the proxy knows.
  Call ProxiedCall(std::string list, INTERNET_PORT port = 80) const {
    Call call;
    call.accessType = INTERNET_OPEN_TYPE_PROXY;
    call.proxy = std::move(list);
    // The .test domain is reserved and has no public hosts, so a direct attempt ends in
    // ERROR_INTERNET_NAME_NOT_RESOLVED, while a proxy takes the name as text.
    call.host = "proxied.test";
    call.port = port;
    call.object = "/x?y=1";
    return call;
  }

  // Declared first, so the hooks are in place before the servers start and go away only after both
  // have stopped.
  ScopedTestHooks hooks_;
  LoopbackServer proxy_;
  LoopbackServer direct_;
};

TEST_F(Proxy, PlainHttpGoesToTheProxyInAbsoluteForm) {
  struct Case {
    INTERNET_PORT port;
    std::string authority;
  };
  // Port 80 is the default for http and is left out of both the address and the Host line; 8080
  // must appear in both.
  for (const Case& c : {Case{80, "proxied.test"}, Case{8080, "proxied.test:8080"}}) {
    SCOPED_TRACE(c.authority);
    // Both rounds share one proxy; without this, the second would find two recorded requests.
    proxy_.ClearRecording();
    const Result result = Fetch(ProxiedCall("http=127.0.0.1:" + ProxyPort(), c.port));
    EXPECT_EQ(result.body, "via proxy");
    const auto raw = proxy_.RawRequests();
    ASSERT_EQ(raw.size(), 1u);
    // Comparing the whole text also proves that no further header is added on the way to a proxy.
    EXPECT_EQ(raw[0], "GET http://" + c.authority + "/x?y=1 HTTP/1.1\r\nHost: " + c.authority +
                          "\r\nUser-Agent: vq-agent\r\n\r\n");
  }
}

TEST_F(Proxy, ListForms) {
  const std::string at = "127.0.0.1:" + ProxyPort();
  struct Case {
    std::string list;
    bool proxied;
  };
  // Entries may be split by a space or a semicolon, and a bare address serves http. Port 1 stands
  // in the entries for other schemes, so picking one of those would not bring back the proxy's
  // body.
  const std::vector<Case> cases = {
      {"http=" + at, true},
      {at, true},
      {"http=http://" + at, true},
      {"https=127.0.0.1:1 http=" + at, true},
      {"ftp=127.0.0.1:1;http=" + at, true},
      {"HTTP=" + at, true},
      {"http=", false},
      {"", false},
      {"https=" + at, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("\"" + c.list + "\"");
    proxy_.ClearRecording();
    const Result result = Fetch(ProxiedCall(c.list));
    if (c.proxied) {
      EXPECT_EQ(result.body, "via proxy");
      EXPECT_EQ(proxy_.RequestCount(), 1u);
    } else {
      // Direct: the made-up name does not resolve, and the proxy sees nothing.
      EXPECT_FALSE(result.sent);
      EXPECT_EQ(result.sendError, ERROR_INTERNET_NAME_NOT_RESOLVED);
      EXPECT_EQ(proxy_.RequestCount(), 0u);
    }
  }
}

TEST_F(Proxy, ProxyTextThatIsNoHostAndPortFails) {
  const std::vector<std::string> lists = {"http=evil@127.0.0.1:" + ProxyPort(),
                                          "http=127.0.0.1:" + ProxyPort() + "/path",
                                          "http=127.0.0.1:port"};
  for (const auto& list : lists) {
    SCOPED_TRACE(list);
    const Result result = Fetch(ProxiedCall(list));
    EXPECT_FALSE(result.sent);
    // Connections are never cleared between rounds, so zero here covers the lists tried so far.
    // Dropping the "evil@" or the "/path" would leave the proxy's real address and show up as a
    // connection.
    EXPECT_EQ(proxy_.ConnectionCount(), 0u);
  }
}

TEST_F(Proxy, HttpsGoesDirect) {
  LoopbackServer secure(test::Tls::kTrusted);
  secure.Route("*", RawResponse(200, {}, "secure direct"));
  // A name that needs the proxy: https does not use it (no CONNECT), so the name fails.
  Call call = ProxiedCall("http=127.0.0.1:" + ProxyPort(), 443);
  call.flags |= INTERNET_FLAG_SECURE;
  Result result = Fetch(call);
  EXPECT_FALSE(result.sent);
  EXPECT_EQ(result.sendError, ERROR_INTERNET_NAME_NOT_RESOLVED);
  // And a reachable https host is reached directly.
  call = CallTo(secure, "/");
  // Same list, but on a host that does answer, so success shows the list is passed over and not
  // merely failing.
  call.accessType = INTERNET_OPEN_TYPE_PROXY;
  call.proxy = "http=127.0.0.1:" + ProxyPort();
  EXPECT_EQ(Fetch(call).body, "secure direct");
  // Counts connections, not requests, so even an attempted tunnel from either fetch would show.
  EXPECT_EQ(proxy_.ConnectionCount(), 0u);
}

TEST_F(Proxy, LoopbackHostsBypassTheProxy) {
  enum Way { kDirect, kRefused, kProxied };
  struct Case {
    std::string host;
    Way way;
  };
  // The server listens on 127.0.0.1 alone, so other loopback addresses refuse a direct connection.
  const std::vector<Case> cases = {
      {"127.0.0.1", kDirect},   {"localhost", kDirect},        {"LocalHost", kDirect},
      {"127.5.5.5", kRefused},  {"127.255.255.254", kRefused}, {"[::1]", kRefused},
      {"128.0.0.1", kProxied},  {"127.0.0.1.test", kProxied},  {"localhost.test", kProxied},
      {"1270.0.0.1", kProxied},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    proxy_.ClearRecording();
    Call call = CallTo(direct_, "/");
    call.host = c.host;
    call.accessType = INTERNET_OPEN_TYPE_PROXY;
    call.proxy = "http=127.0.0.1:" + ProxyPort();
    const Result result = Fetch(call);
    switch (c.way) {
      case kDirect:
        EXPECT_EQ(result.body, "direct");
        break;
      case kRefused:
        EXPECT_FALSE(result.sent);
        EXPECT_EQ(result.sendError, ERROR_INTERNET_CANNOT_CONNECT);
        break;
      case kProxied:
        EXPECT_EQ(result.body, "via proxy");
        break;
    }
    // Holds for the refused hosts too: a failed direct connection must not fall back to the proxy.
    EXPECT_EQ(proxy_.RequestCount(), c.way == kProxied ? 1u : 0u);
  }
}

TEST_F(Proxy, ChosenAgainOnEveryHop) {
  // The proxied name redirects to a loopback address, which is then reached directly.
  proxy_.Route("/x", RedirectResponse(302, direct_.Url("/landed")));
  // The first hop, for /x?y=1 on proxied.test, goes through the proxy and is redirected to
  // 127.0.0.1. Had the choice been made once for the whole call, the proxy would count two
  // requests and answer the second itself.
  const Result result = Fetch(ProxiedCall("http=127.0.0.1:" + ProxyPort()));
  EXPECT_EQ(result.body, "direct");
  EXPECT_EQ(proxy_.RequestCount(), 1u);
  ASSERT_EQ(direct_.RequestCount(), 1u);
  EXPECT_EQ(direct_.Requests()[0].target, "/landed");
}

// Restores an environment variable on destruction.
class ScopedEnv {
 public:
  // Only the pointer to the name is kept, so the name must outlive this object; string literals
  // do.
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    // The old value is copied before setenv, which may invalidate the text getenv points to.
    if (const char* old = getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    // No stored value means the variable was not set before, which is different from set but
    // empty, so it is removed again.
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST_F(Proxy, EnvironmentNeverApplies) {
  const std::string at = "http://127.0.0.1:" + ProxyPort();
  // These stay in scope to the end of the test, so every fetch below runs with the variables set.
  ScopedEnv lower("http_proxy", at), upper("HTTP_PROXY", at), all("ALL_PROXY", at),
      all_lower("all_proxy", at), none("no_proxy", "");
  // PRECONFIG asks for the machine's configured access, yet here it must end like DIRECT: the name
  // is looked up locally and not found.
  for (const DWORD access : {INTERNET_OPEN_TYPE_DIRECT, INTERNET_OPEN_TYPE_PRECONFIG}) {
    SCOPED_TRACE(access);
    Call call = ProxiedCall("");
    call.accessType = access;
    const Result result = Fetch(call);
    EXPECT_FALSE(result.sent);
    EXPECT_EQ(result.sendError, ERROR_INTERNET_NAME_NOT_RESOLVED);
  }
  // A proxy list with an access type that is not PROXY is not used either.
  Call call = ProxiedCall("http=127.0.0.1:" + ProxyPort());
  call.accessType = INTERNET_OPEN_TYPE_DIRECT;
  EXPECT_FALSE(Fetch(call).sent);
  // Covers all three fetches of this test, since nothing clears the count in between.
  EXPECT_EQ(proxy_.ConnectionCount(), 0u);
}

}  // namespace
}  // namespace vq::curl_test
