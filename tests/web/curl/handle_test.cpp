// SPDX-License-Identifier: MIT
// Handles: kinds, lifetimes, lazy connect, the per-thread error code.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "tests/support/loopback_server.h"
#include "tests/web/curl/layer_client.h"

namespace vq::curl_test {
namespace {

TEST(Handles, NothingConnectsBeforeTheSend) {
  ScopedTestHooks hooks;
  // The recording server is the witness here: its connection and request counts tell when the
  // layer first touches the network.
  LoopbackServer server;
  server.Route("*", RawResponse(200, {}, "ok"));
  OpenedRequest opened(server.Port());
  auto& [session, connection, request] = opened;
  ASSERT_TRUE(request);
  // Names that cannot resolve and hosts that are refused also open fine: they fail at the send.
  Handle unknown(layer::InternetConnectA(session.get(), "nowhere.invalid", 80, nullptr, nullptr,
                                         INTERNET_SERVICE_HTTP, 0, 0));
  Handle refused(layer::InternetConnectA(session.get(), "a@b", 80, nullptr, nullptr,
                                         INTERNET_SERVICE_HTTP, 0, 0));
  EXPECT_TRUE(unknown);
  EXPECT_TRUE(refused);
  // Five handles are open by now, counting the two odd connections, and the server has still seen
  // no one.
  EXPECT_EQ(server.ConnectionCount(), 0u);
  EXPECT_TRUE(layer::HttpSendRequestA(request.get(), nullptr, 0, nullptr, 0));
  EXPECT_EQ(server.ConnectionCount(), 1u);
  // A request can be sent again.
  EXPECT_TRUE(layer::HttpSendRequestA(request.get(), nullptr, 0, nullptr, 0));
  // Requests are counted this time, not connections, so the second send may reuse the first
  // connection or open another.
  EXPECT_EQ(server.RequestCount(), 2u);
}

TEST(Handles, ParentsMayCloseFirst) {
  ScopedTestHooks hooks;
  LoopbackServer server;
  server.Route("*", RawResponse(200, {}, "still here"));
  // Session and connection are raw values because the test closes them itself; a Handle would
  // close them a second time at the end of the scope.
  HINTERNET session = layer::InternetOpenA("agent", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
  HINTERNET connection = layer::InternetConnectA(session, "127.0.0.1", server.Port(), nullptr,
                                                 nullptr, INTERNET_SERVICE_HTTP, 0, 0);
  Handle request(layer::HttpOpenRequestA(connection, "GET", "/", nullptr, nullptr, nullptr, 0, 0));
  EXPECT_TRUE(layer::InternetCloseHandle(session));
  EXPECT_TRUE(layer::InternetCloseHandle(connection));
  // Both parents are gone before the send, so the request has to hold by itself whatever it needs
  // of them: host, port and agent.
  ASSERT_TRUE(layer::HttpSendRequestA(request.get(), nullptr, 0, nullptr, 0));
  char buffer[64] = {};
  DWORD count = 0;
  EXPECT_TRUE(layer::InternetReadFile(request.get(), buffer, sizeof buffer, &count));
  EXPECT_EQ(std::string(buffer, count), "still here");
  // The agent was given to the session alone, so this header shows that its text outlives the
  // session's handle.
  EXPECT_EQ(server.Requests()[0].Header("User-Agent"), "agent");
}

TEST(Handles, WrongOrClosedHandles) {
  Handle session(layer::InternetOpenA("a", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
  // Left raw so that its value can still be passed in after the close. Port 1 is never contacted,
  // as nothing here is sent.
  HINTERNET connection = layer::InternetConnectA(session.get(), "127.0.0.1", 1, nullptr, nullptr,
                                                 INTERNET_SERVICE_HTTP, 0, 0);
  // The wrong-kind checks run while both handles are open. After the close, the same connection
  // value gives ERROR_INVALID_HANDLE instead.
  EXPECT_FALSE(layer::HttpOpenRequestA(session.get(), "GET", "/", nullptr, nullptr, nullptr, 0, 0));
  EXPECT_EQ(layer::GetLastError(), ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
  EXPECT_FALSE(
      layer::InternetConnectA(connection, "h", 80, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0));
  EXPECT_EQ(layer::GetLastError(), ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
  EXPECT_TRUE(layer::InternetCloseHandle(connection));
  EXPECT_FALSE(layer::InternetCloseHandle(connection));
  EXPECT_EQ(layer::GetLastError(), ERROR_INVALID_HANDLE);
  // A connection is the right kind for this call, so the refusal can only come from its being
  // closed.
  EXPECT_FALSE(layer::HttpOpenRequestA(connection, "GET", "/", nullptr, nullptr, nullptr, 0, 0));
  EXPECT_EQ(layer::GetLastError(), ERROR_INVALID_HANDLE);
  // Starts at 7 so that the zero below must have been written by the failing read.
  DWORD count = 7;
  char buffer[4];
  EXPECT_FALSE(layer::InternetReadFile(connection, buffer, sizeof buffer, &count));
  EXPECT_EQ(count, 0u);
  EXPECT_FALSE(layer::InternetCloseHandle(nullptr));
}

TEST(Handles, VerbMustBeAToken) {
  Handle session(layer::InternetOpenA("a", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
  Handle connection(layer::InternetConnectA(session.get(), "127.0.0.1", 1, nullptr, nullptr,
                                            INTERNET_SERVICE_HTTP, 0, 0));
  // The first verb would end the request line early and start a header of its own; the others hold
  // a space, a tab and a byte outside ASCII.
  for (const char* verb : {"GET / HTTP/1.1\r\nX:", "PO ST", "GET\t", "G\xc4T"}) {
    SCOPED_TRACE(verb);
    EXPECT_FALSE(
        layer::HttpOpenRequestA(connection.get(), verb, "/", nullptr, nullptr, nullptr, 0, 0));
    EXPECT_EQ(layer::GetLastError(), ERROR_INVALID_PARAMETER);
  }
}

TEST(Handles, LastErrorBelongsToTheThread) {
  EXPECT_FALSE(layer::InternetCloseHandle(nullptr));
  EXPECT_EQ(layer::GetLastError(), ERROR_INVALID_HANDLE);
  // Starts at 1 so that the zero must come from the new thread, which has had no failure of its
  // own.
  DWORD seen = 1;
  std::thread([&] { seen = layer::GetLastError(); }).join();
  EXPECT_EQ(seen, 0u);
  EXPECT_EQ(layer::GetLastError(), ERROR_INVALID_HANDLE);
}

}  // namespace
}  // namespace vq::curl_test
