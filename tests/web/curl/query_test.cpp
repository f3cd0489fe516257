// SPDX-License-Identifier: MIT
// The status and address queries and the connect timeout option.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>

#include "tests/support/loopback_server.h"
#include "tests/support/standard_routes.h"
#include "tests/web/curl/layer_client.h"

namespace vq::curl_test {
namespace {

using namespace std::chrono_literals;
using test::LoopbackServer;

// Asks the layer for a response's status, a request's address and a connect timeout, and checks
// the error codes of refused calls as well as the answers. Sent opens a request without sending
// it, so the first test can query one handle both before and after the send. Address then shows
// how a followed redirect changes what the handle reports. The last test aims a TLS request at
// SilentListener, where the timeout option has to end the send.
struct Sent {
  explicit Sent(const LoopbackServer& server, const std::string& object) : opened(server.Port()) {
    request = layer::HttpOpenRequestA(opened.connection.get(), "GET", object.c_str(), nullptr,
                                      nullptr, nullptr, 0, 0);
  }
  // The destructor body runs before the members are destroyed, so the request is closed while the
  // connection in opened still exists.
  ~Sent() { layer::InternetCloseHandle(request); }
  OpenedRequest opened;
  HINTERNET request = nullptr;
};

// Works in two calls: the first passes no buffer and learns the size, the second fills a string of
// exactly that size.
std::string Address(HINTERNET request) {
  DWORD length = 0;
  EXPECT_FALSE(layer::InternetQueryOptionA(request, INTERNET_OPTION_URL, nullptr, &length));
  EXPECT_EQ(layer::GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  std::string address(length, '\0');
  EXPECT_TRUE(layer::InternetQueryOptionA(request, INTERNET_OPTION_URL, address.data(), &length));
  // The refused call counts the zero byte and the successful one does not: a 20-character address
  // gives 21, then 20. The resize below drops that extra byte.
  EXPECT_EQ(length + 1, address.size());
  address.resize(length);
  return address;
}

TEST(Queries, StatusAsNumberAndAsTextAndTheFinalAddress) {
  ScopedTestHooks hooks;
  LoopbackServer server;
  test::AddStandardRoutes(server);
  const std::string target = server.Url("/status?code=404");
  Sent sent(server, "/redirect?to=" + target);
  EXPECT_EQ(Address(sent.request), server.Url("/redirect?to=" + target));

  DWORD status = 0;
  DWORD length = sizeof status;
  // Before the send there is no response to ask about.
  EXPECT_FALSE(layer::HttpQueryInfoA(sent.request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER,
                                     &status, &length, nullptr));
  ASSERT_TRUE(layer::HttpSendRequestA(sent.request, nullptr, 0, nullptr, 0));
  ASSERT_TRUE(layer::HttpQueryInfoA(sent.request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER,
                                    &status, &length, nullptr));
  // The redirect's own 302 is never reported; the status belongs to the last response of the
  // chain.
  EXPECT_EQ(status, 404u);
  EXPECT_EQ(length, sizeof status);
  char text[8] = {};
  // The length is both input and output. The number query left the size of a DWORD in it, so it
  // must be set to the size of the text buffer again.
  length = sizeof text;
  ASSERT_TRUE(layer::HttpQueryInfoA(sent.request, HTTP_QUERY_STATUS_CODE, text, &length, nullptr));
  EXPECT_STREQ(text, "404");
  EXPECT_EQ(length, 3u);
  EXPECT_EQ(Address(sent.request), target);
}

// The option is set on the session before the connection and the request are opened, and read back
// from the request. Nothing is sent, so port 1 needs no server.
TEST(Queries, ConnectTimeoutIsSetOnAnyHandleAndTakenOverByLaterRequests) {
  ScopedTestHooks hooks;
  Handle session(layer::InternetOpenA("a", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
  DWORD timeout = 1234;
  ASSERT_TRUE(layer::InternetSetOptionA(session.get(), INTERNET_OPTION_CONNECT_TIMEOUT, &timeout,
                                        sizeof timeout));
  Handle connection(layer::InternetConnectA(session.get(), "127.0.0.1", 1, nullptr, nullptr,
                                            INTERNET_SERVICE_HTTP, 0, 0));
  Handle request(
      layer::HttpOpenRequestA(connection.get(), "GET", "/", nullptr, nullptr, nullptr, 0, 0));
  DWORD read = 0;
  DWORD length = sizeof read;
  ASSERT_TRUE(
      layer::InternetQueryOptionA(request.get(), INTERNET_OPTION_CONNECT_TIMEOUT, &read, &length));
  EXPECT_EQ(read, 1234u);

  // Two bytes are too few for a DWORD, so the value is refused by its length.
  EXPECT_FALSE(
      layer::InternetSetOptionA(session.get(), INTERNET_OPTION_CONNECT_TIMEOUT, &timeout, 2));
  EXPECT_EQ(layer::GetLastError(), ERROR_INTERNET_BAD_OPTION_LENGTH);
  EXPECT_FALSE(layer::InternetSetOptionA(session.get(), 99, &timeout, sizeof timeout));
  EXPECT_EQ(layer::GetLastError(), ERROR_INTERNET_INVALID_OPTION);
  // An address belongs to a request, so asking a session for it fails on the handle type.
  EXPECT_FALSE(layer::InternetQueryOptionA(session.get(), INTERNET_OPTION_URL, &read, &length));
  EXPECT_EQ(layer::GetLastError(), ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
}

// A socket that listens but never accepts: the kernel completes the TCP handshake, and the TLS
// handshake that follows never gets an answer.
class SilentListener {
 public:
  SilentListener() : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    // The zeroed address leaves the port at 0, which lets the kernel pick a free one at bind;
    // getsockname then reads the choice back.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    bind(fd_, reinterpret_cast<sockaddr*>(&address), size);
    listen(fd_, 4);
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
  }
  ~SilentListener() { close(fd_); }
  // A copy would close the same descriptor a second time.
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;
  INTERNET_PORT Port() const { return port_; }

 private:
  int fd_;
  INTERNET_PORT port_ = 0;
};

TEST(Queries, ConnectTimeoutEndsAHandshakeThatHangs) {
  // Both durations lie far above the 5 s bound at the end, so the 300 ms option is what has to
  // stop the send.
  ScopedTestHooks hooks(60s, 60s);
  SilentListener server;
  OpenedRequest opened(server.Port());
  Handle request(layer::HttpOpenRequestA(opened.connection.get(), "GET", "/", nullptr, nullptr,
                                         nullptr, INTERNET_FLAG_SECURE, 0));
  DWORD timeout = 300;
  ASSERT_TRUE(layer::InternetSetOptionA(request.get(), INTERNET_OPTION_CONNECT_TIMEOUT, &timeout,
                                        sizeof timeout));
  const auto started = std::chrono::steady_clock::now();
  // The TLS handshake counts as part of connecting, and this server never answers it.
  EXPECT_FALSE(layer::HttpSendRequestA(request.get(), nullptr, 0, nullptr, 0));
  EXPECT_EQ(layer::GetLastError(), ERROR_INTERNET_TIMEOUT);
  // The bound is loose on purpose of timing: 300 ms are expected, and the rest is slack for a slow
  // machine.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
}

}  // namespace
}  // namespace vq::curl_test
