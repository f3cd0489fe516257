// https: chosen by INTERNET_FLAG_SECURE alone, always verified.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/loopback_server.h"
#include "tests/web/curl/layer_client.h"

namespace vq::curl_test {
namespace {

TEST(Tls, TrustedCertificateForAddressAndName) {
  ScopedHooks hooks;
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

TEST(Tls, UnknownCaFails) {
  struct Case {
    const char* name;
    Tls mode;
    std::string caFile;
  };
  for (const Case& c :
       {Case{"certificate from an unknown CA", Tls::kUnknownCa, LoopbackServer::CaFile()},
        Case{"test CA without the hook: system store only", Tls::kTrusted, ""}}) {
    SCOPED_TRACE(c.name);
    layer::SetTestHooks({c.caFile, 60000, 60000});
    LoopbackServer server(c.mode);
    server.Route("*", RawResponse(200, {}, "secret"));
    const Result result = Fetch(CallTo(server, "/"));
    EXPECT_FALSE(result.sent);
    EXPECT_EQ(result.sendError, ERROR_INTERNET_INVALID_CA);
    EXPECT_EQ(result.body, "");
    EXPECT_FALSE(result.rawHeaders);
    EXPECT_EQ(server.RequestCount(), 0u);
  }
  layer::SetTestHooks({LoopbackServer::CaFile(), 60000, 60000});
}

TEST(Tls, SecureFlagAloneChoosesTheScheme) {
  ScopedHooks hooks;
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
  EXPECT_EQ(result.sendError, ERROR_INTERNET_SECURE_FAILURE);

  EXPECT_EQ(Fetch(CallTo(secure, "/")).body, "secure");
}

}  // namespace
}  // namespace vq::curl_test
