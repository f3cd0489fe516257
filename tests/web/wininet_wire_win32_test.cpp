// SPDX-License-Identifier: MIT
// The wire cases shared with the Linux layer's tests, run against Wine's WinINet through the
// entries bound by name, and the servers that scripts/test-windows runs on the Linux side.
#include <gtest/gtest.h>

#include "tests/web/wire_cases.h"
#include "tests/win32/end_browser_session.h"
#include "tests/win32/test_server.h"

namespace vq::wire_test {
namespace {

class WireServers : public ::testing::Test {
 protected:
  // Each case starts with an empty cookie store, so that no cookie of an earlier case shows up
  // on the wire.
  void SetUp() override { wine_test::ForgetSessionCookies(); }
  static Servers TheServers() {
    return {test::ServerPort(), test::TlsPort(), test::ProxyPort(), test::Ipv6ServerPort(),
            test::Ipv6TlsPort()};
  }
};

class WireCase : public WireServers, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(WireCase, AsTheTableSays) {
  RunWireCase(WireCases(TheServers())[GetParam()], Platform::kWine, PlatformWinInetEntries());
}

INSTANTIATE_TEST_SUITE_P(Table, WireCase, ::testing::Range<std::size_t>(0, WireCases({}).size()),
                         WireCaseName);

TEST_F(WireServers, RawHeaderBlock) {
  ExpectRawHeaderBlock(PlatformWinInetEntries(), test::ServerPort());
}

}  // namespace
}  // namespace vq::wire_test
