// SPDX-License-Identifier: MIT
// The wire cases shared with the tests under Wine, run against the layer.
#include "tests/web/wire_cases.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/standard_routes.h"
#include "tests/web/curl/layer_client.h"

namespace vq::curl_test {
namespace {

using wire_test::Platform;
using wire_test::WireCases;

class WireServers : public ::testing::Test {
 protected:
  WireServers() {
    if (LoopbackServer::HasIpv6Loopback()) {
      plain6_ = std::make_unique<LoopbackServer>(Tls::kNone, test::Loopback::kIpv6);
      tls6_ = std::make_unique<LoopbackServer>(Tls::kTrusted, test::Loopback::kIpv6);
    }
    for (LoopbackServer* server : {&plain_, &tls_, &proxy_, plain6_.get(), tls6_.get()}) {
      if (server) test::AddStandardRoutes(*server);
    }
  }
  wire_test::Servers Servers() const {
    return {plain_.Port(), tls_.Port(), proxy_.Port(), plain6_ ? plain6_->Port() : INTERNET_PORT{0},
            tls6_ ? tls6_->Port() : INTERNET_PORT{0}};
  }

  ScopedTestHooks hooks_;
  LoopbackServer plain_;
  LoopbackServer tls_{Tls::kTrusted};
  LoopbackServer proxy_;
  std::unique_ptr<LoopbackServer> plain6_, tls6_;  // where the machine has an IPv6 loopback
};

class WireCase : public WireServers, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(WireCase, AsTheTableSays) {
  wire_test::RunWireCase(WireCases(Servers())[GetParam()], Platform::kLayer,
                         PlatformWinInetEntries());
}

INSTANTIATE_TEST_SUITE_P(Table, WireCase, ::testing::Range<std::size_t>(0, WireCases({}).size()),
                         wire_test::WireCaseName);

TEST_F(WireServers, RawHeaderBlock) {
  wire_test::ExpectRawHeaderBlock(PlatformWinInetEntries(), plain_.Port());
}

}  // namespace
}  // namespace vq::curl_test
