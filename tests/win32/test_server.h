// SPDX-License-Identifier: MIT
#pragma once
// The loopback test servers that scripts/test-windows runs on the Linux side of Wine: the plain
// one (routes in tests/support/standard_routes.h), a second plain one that tests use as a proxy,
// and an HTTPS one whose certificate (for localhost, 127.0.0.1 and ::1) a CA made at its start
// signs; the script makes that CA a trusted root of the Wine prefix (vq-trust-test-ca). The plain
// and the HTTPS one also listen on [::1] where the machine has an IPv6 loopback.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "web/percent_encode.h"

namespace vq::test {

// The value of an environment variable that scripts/test-windows sets; empty, with a test
// failure, when it is missing.
inline std::string FromScript(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') {
    ADD_FAILURE() << name << " is not set: run these tests through scripts/test-windows";
    return {};
  }
  return value;
}

inline std::uint16_t PortFromScript(const char* name) {
  return static_cast<std::uint16_t>(std::atoi(FromScript(name).c_str()));
}

inline std::uint16_t ServerPort() { return PortFromScript("VQ_TEST_SERVER_PORT"); }
inline std::uint16_t ProxyPort() { return PortFromScript("VQ_TEST_PROXY_PORT"); }
inline std::uint16_t TlsPort() { return PortFromScript("VQ_TEST_TLS_PORT"); }
// 0 when the machine has no IPv6 loopback.
inline std::uint16_t Ipv6ServerPort() { return PortFromScript("VQ_TEST_SERVER6_PORT"); }
inline std::uint16_t Ipv6TlsPort() { return PortFromScript("VQ_TEST_TLS6_PORT"); }

// %XX for the characters that would end a query value, so an address can ride in one.
inline std::string Encoded(std::string_view url) {
  return PercentEncode(url, [](unsigned char byte) {
    return byte == ':' || byte == '/' || byte == '?' || byte == '&' || byte == '=' || byte == '%';
  });
}

// http://127.0.0.1:PORT followed by path; empty when the port was not handed in.
inline std::string ServerUrl(std::string_view path) {
  const std::uint16_t port = ServerPort();
  if (port == 0) return {};
  return "http://127.0.0.1:" + std::to_string(port) + std::string(path);
}

}  // namespace vq::test
