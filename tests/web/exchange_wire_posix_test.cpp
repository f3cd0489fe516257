// Exchange through the real entry table and the libcurl layer, against loopback servers.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/support/loopback_server.h"
#include "tests/support/standard_routes.h"
#include "web/curl/curl_layer.h"
#include "web/exchange.h"

namespace vq {
namespace {

using namespace std::chrono_literals;
using test::Connection;
using test::LoopbackServer;
using test::RawResponse;
using test::Request;

class ExchangeWire : public ::testing::Test {
 protected:
  void SetUp() override {
    curl_layer::TestHooks hooks;
    hooks.caFile = LoopbackServer::CaFile();
    hooks.connectTimeoutMs = 10000;
    hooks.stallTimeoutMs = 10000;
    curl_layer::SetTestHooks(hooks);
    test::AddStandardRoutes(server_);
  }
  void TearDown() override { curl_layer::SetTestHooks({}); }

  struct Fetched {
    ExchangeOutcome outcome;
    std::string body;
  };
  static Fetched Fetch(const ExchangeRequest& request) {
    Fetched fetched;
    fetched.outcome = Exchange(request, [&](std::string_view bytes) {
      fetched.body.append(bytes);
      return true;
    });
    return fetched;
  }
  ExchangeRequest To(const std::string& path) const {
    ExchangeRequest request;
    request.url = server_.Url(path);
    return request;
  }

  LoopbackServer server_;
};

TEST_F(ExchangeWire, StatusFinalAddressHeadersAndBody) {
  const std::string target = server_.Url("/v/clip.mp4");
  const Fetched f = Fetch(To("/redirect?to=" + target));
  EXPECT_TRUE(f.outcome.opened);
  EXPECT_TRUE(f.outcome.responded);
  EXPECT_EQ(f.outcome.status, 200u);
  EXPECT_EQ(f.outcome.finalAddress, target);
  EXPECT_EQ(f.body, "clip-mp4\n");
  EXPECT_EQ(f.outcome.bodyBytes, 9u);
  EXPECT_EQ(f.outcome.contentLength, 9u);
  EXPECT_TRUE(f.outcome.complete);
  EXPECT_EQ(f.outcome.error, 0u);
  EXPECT_EQ(f.outcome.responseHeaders.rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
  EXPECT_EQ(f.outcome.sentHeaders, "Referer: " + server_.Url("/redirect?to=" + target) +
                                       "\r\nAccept: */*\r\nAccept-Language: zh-cn"
                                       "\r\nContent-Type: application/x-www-form-urlencoded");
}

}  // namespace
}  // namespace vq
