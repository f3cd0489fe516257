// SPDX-License-Identifier: MIT
// https: chosen by INTERNET_FLAG_SECURE alone, always verified.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/loopback_server.h"
#include "tests/web/curl/layer_client.h"
#include "web/curl/curl_errors.h"

namespace vq::curl_test {
namespace {

TEST(Tls, TrustedCertificateForAddressAndName) {
  ScopedTestHooks hooks;
  LoopbackServer server(Tls::kTrusted);
  server.Route("*", RawResponse(200, {}, "secret"));
  for (const std::string host : {"127.0.0.1", "localhost"}) {
    SCOPED_TRACE(host);
    server.ClearRecording();
    Call call = CallTo(server, "/s p");
    call.host = host;
    const Result result = Fetch(call);
    EXPECT_TRUE(result.sent) << result.sendError;
    EXPECT_EQ(result.body, "secret");
    const auto raw = server.RawRequests();
    ASSERT_EQ(raw.size(), 1u);
    EXPECT_EQ(raw[0], "GET /s%20p HTTP/1.1\r\nHost: " + host + ":" + std::to_string(server.Port()) +
                          "\r\nUser-Agent: vq-agent\r\n\r\n");
  }
}

// Each fault has its own code, so that the user is sent to the right remedy: a CA to install is
// no help for a certificate made out to another host.
TEST(Tls, CertificateFaultsNamedApart) {
  struct Case {
    const char* name;
    Tls mode;
    DWORD error;
  };
  const Case cases[] = {
      {"made out to another host", Tls::kWrongName, ERROR_INTERNET_SEC_CERT_CN_INVALID},
      {"expired", Tls::kExpired, ERROR_INTERNET_SEC_CERT_DATE_INVALID},
      {"not yet valid", Tls::kNotYetValid, ERROR_INTERNET_SEC_CERT_DATE_INVALID},
      {"from an unknown CA", Tls::kUnknownCa, ERROR_INTERNET_INVALID_CA},
      {"for client authentication only", Tls::kWrongPurpose,
       layer::ERROR_INTERNET_SEC_INVALID_CERT},
      {"not signed by the CA it names", Tls::kBadSignature, layer::ERROR_INTERNET_SEC_INVALID_CERT},
  };
  ScopedTestHooks hooks;
  for (const Case& c : cases) {
    LoopbackServer server(c.mode);
    server.Route("*", RawResponse(200, {}, "secret"));
    for (const std::string host : {"localhost", "127.0.0.1"}) {
      SCOPED_TRACE(std::string(c.name) + ", by " + host);
      Call call = CallTo(server, "/");
      call.host = host;
      const Result result = Fetch(call);
      EXPECT_FALSE(result.sent);
      EXPECT_EQ(result.sendError, c.error);
      EXPECT_EQ(result.body, "");
      EXPECT_FALSE(result.rawHeaders);
    }
    EXPECT_EQ(server.RequestCount(), 0u) << c.name;
  }
}

TEST(Tls, SystemStoreAloneDoesNotKnowTheTestCa) {
  const ScopedTestHooks systemStoreOnly(layer::TestHooks{});
  LoopbackServer server(Tls::kTrusted);
  server.Route("*", RawResponse(200, {}, "secret"));
  const Result result = Fetch(CallTo(server, "/"));
  EXPECT_FALSE(result.sent);
  EXPECT_EQ(result.sendError, ERROR_INTERNET_INVALID_CA);
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST(Tls, SecureFlagAloneChoosesTheScheme) {
  ScopedTestHooks hooks;
  LoopbackServer secure(Tls::kTrusted);
  secure.Route("*", RawResponse(200, {}, "secure"));
  // Answers in plain http at once, whatever comes.
  LoopbackServer plain(Tls::kNone, [](test::Connection& connection) {
    connection.Write(RawResponse(400, {}, "plain"));
  });

  Call call = CallTo(secure, "/");
  call.flags &= ~INTERNET_FLAG_SECURE;
  call.port = secure.Port();
  Result result = Fetch(call);
  EXPECT_FALSE(result.sent);  // plain http to a TLS port: the server drops the connection

  call = CallTo(plain, "/");
  call.flags |= INTERNET_FLAG_SECURE;
  result = Fetch(call);
  EXPECT_FALSE(result.sent);  // TLS to a plain port
  EXPECT_EQ(result.sendError, ERROR_INTERNET_SECURITY_CHANNEL_ERROR);

  EXPECT_EQ(Fetch(CallTo(secure, "/")).body, "secure");
}

}  // namespace
}  // namespace vq::curl_test
