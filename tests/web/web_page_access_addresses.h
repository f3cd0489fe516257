// SPDX-License-Identifier: MIT
#pragma once
// Addresses whose host, port or object name is easily taken wrongly, and what must reach the
// /echo route (tests/support) for each: the wire tests of both platforms run them against their
// own servers.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/web/web_page_access_call.h"

namespace vq::recording {

struct AddressCase {
  const char* name;
  TextValue url;
  std::string requestLine;  // of the request that reaches /echo; empty: no request at all
  std::string hostLine;
};

// port: a plain server with the standard routes on 127.0.0.1.
inline std::vector<AddressCase> AddressCases(std::uint16_t port) {
  const std::string origin = "127.0.0.1:" + std::to_string(port);
  const std::string host = "Host: " + origin;
  // Cut to 16 bits, both are the server's own port.
  const std::string above = std::to_string(port + 65536);
  const std::string negative = std::to_string(static_cast<int>(port) - 65536);
  return {
      {"an address in the query", origin + "/echo?next=http://vq-other.invalid/",
       "GET /echo?next=http://vq-other.invalid/ HTTP/1.1", host},
      {"a fragment", "http://" + origin + "/echo?a=1#part", "GET /echo?a=1 HTTP/1.1", host},
      {"a port above 65535", "http://127.0.0.1:" + above + "/echo", "", ""},
      {"a negative port", "http://127.0.0.1:" + negative + "/echo", "", ""},
  };
}

// port6: a plain server with the standard routes on [::1].
inline std::vector<AddressCase> Ipv6AddressCases(std::uint16_t port6) {
  const std::string origin = "[::1]:" + std::to_string(port6);
  const std::string host = "Host: " + origin;
  return {
      {"an IPv6 literal", "http://" + origin + "/echo", "GET /echo HTTP/1.1", host},
      {"an IPv6 literal, no scheme, a fragment", origin + "/echo#x", "GET /echo HTTP/1.1", host},
  };
}

// The request the case's address leads to, with the address itself as Referer; or, for no
// request, the failed connection's exit: an empty body and every output as the caller had it.
inline void ExpectAddressOnTheWire(const AddressCase& c) {
  SCOPED_TRACE(std::string(c.name) + ": " + c.url);
  Params p = WithOutputs();
  p.headers = "X-Mine: 1";
  p.responseHeaders = "rh-before";
  p.redirectTarget = "rt-before";
  const std::string echoed(Call(c.url, p).view());
  if (c.requestLine.empty()) {
    EXPECT_EQ(echoed, "");
    EXPECT_EQ(p.headers, "X-Mine: 1");
    EXPECT_EQ(p.responseHeaders, "rh-before");
    EXPECT_EQ(p.redirectTarget, "rt-before");
    return;
  }
  EXPECT_EQ(echoed.substr(0, echoed.find("\r\n")), c.requestLine) << echoed;
  const std::string head = echoed.substr(0, echoed.find("\r\n\r\n") + 2);
  for (const std::string& line : {c.hostLine, std::string("X-Mine: 1"), "Referer: " + c.url}) {
    EXPECT_NE(head.find("\r\n" + line + "\r\n"), std::string::npos) << line << " not in " << head;
  }
}

}  // namespace vq::recording
