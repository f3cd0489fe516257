// SPDX-License-Identifier: MIT
#pragma once
// The shared WinINet test client, with what the layer's own tests add: requests opened on the
// layer directly, calls aimed at a loopback server, and the layer's test settings.
#include <string>

#include "tests/support/loopback_server.h"
#include "tests/support/scoped_test_hooks.h"
#include "tests/web/wininet_client.h"
#include "web/curl/curl_layer.h"

namespace vq::curl_test {

using namespace vq::wininet;
namespace layer = vq::curl_layer;

using wire_test::Call;
using wire_test::Handle;
using wire_test::Result;

using test::Connection;
using test::LoopbackServer;
using test::RawResponse;
using test::RedirectResponse;
using test::Request;
using test::ScopedTestHooks;
using test::Tls;

// A session, a connection to 127.0.0.1:port and a GET of "/" opened on it but not sent, for
// tests that drive the send and the reads themselves. Members close in reverse order.
struct OpenedRequest {
  explicit OpenedRequest(INTERNET_PORT port)
      : session(layer::InternetOpenA("a", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0)),
        connection(layer::InternetConnectA(session.get(), "127.0.0.1", port, nullptr, nullptr,
                                           INTERNET_SERVICE_HTTP, 0, 0)),
        request(layer::HttpOpenRequestA(connection.get(), "GET", "/", nullptr, nullptr, nullptr, 0,
                                        0)) {}
  Handle session;
  Handle connection;
  Handle request;
};

// A call to the server's address with the given object name (https when the server speaks TLS).
inline Call CallTo(const test::LoopbackServer& server, std::string object) {
  Call call;
  call.port = server.Port();
  call.object = std::move(object);
  if (server.Mode() != test::Tls::kNone) call.flags |= INTERNET_FLAG_SECURE;
  return call;
}

// The platform's table is the layer on Linux.
inline Result Fetch(const Call& call) { return wire_test::Fetch(PlatformWinInetEntries(), call); }

}  // namespace vq::curl_test
