#pragma once
// The loopback test server that scripts/test-windows runs on the Linux side of Wine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace vq::test {

// http://127.0.0.1:PORT followed by path; empty, with a test failure, when the server's port
// was not handed in.
inline std::string ServerUrl(std::string_view path) {
  const char* port = std::getenv("VQ_TEST_SERVER_PORT");
  if (port == nullptr || *port == '\0') {
    ADD_FAILURE() << "VQ_TEST_SERVER_PORT is not set: run these tests through scripts/test-windows";
    return {};
  }
  return "http://127.0.0.1:" + std::string(port) + std::string(path);
}

}  // namespace vq::test
