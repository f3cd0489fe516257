// SPDX-License-Identifier: MIT
// A request handle closed from another thread while a send or read waits on it: that call ends
// at once with the cancellation code, and nothing is touched after it is gone.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "tests/support/loopback_server.h"
#include "tests/web/curl/layer_client.h"

namespace vq::curl_test {
namespace {

using namespace std::chrono_literals;
using test::Connection;
using test::LoopbackServer;

struct Ended {
  BOOL result;
  DWORD error;
  std::chrono::steady_clock::duration took;
};

// Runs the call on a thread of its own, closes the request from this one once the server has
// the request, and reports how the call ended.
template <typename CallOnRequest>
Ended CloseDuring(LoopbackServer& server, HINTERNET request, CallOnRequest call) {
  const auto started = std::chrono::steady_clock::now();
  auto running = std::async(std::launch::async, [&] {
    const BOOL result = call(request);
    return Ended{result, layer::GetLastError(), std::chrono::steady_clock::now() - started};
  });
  EXPECT_TRUE(server.WaitForRequests(1));
  std::this_thread::sleep_for(100ms);
  EXPECT_TRUE(layer::InternetCloseHandle(request));
  EXPECT_EQ(running.wait_for(5s), std::future_status::ready);
  return running.get();
}

TEST(Cancel, CloseDuringSendOrReadEndsItWithTheCancellationCode) {
  ScopedTestHooks hooks;
  struct Case {
    const char* name;
    bool headFirst;  // the server sends a head and then goes quiet inside the body
  };
  for (const Case c : {Case{"during the send", false}, Case{"during a read", true}}) {
    SCOPED_TRACE(c.name);
    LoopbackServer server(test::Tls::kNone, [&](Connection& connection) {
      connection.ReadRequest();
      if (c.headFirst) connection.Write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nab");
      connection.Sleep(30s);
    });
    Handle session(layer::InternetOpenA("a", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
    Handle connection(layer::InternetConnectA(session.get(), "127.0.0.1", server.Port(), nullptr,
                                              nullptr, INTERNET_SERVICE_HTTP, 0, 0));
    HINTERNET request =
        layer::HttpOpenRequestA(connection.get(), "GET", "/", nullptr, nullptr, nullptr, 0, 0);
    ASSERT_NE(request, nullptr);
    Ended ended;
    if (c.headFirst) {
      ASSERT_TRUE(layer::HttpSendRequestA(request, nullptr, 0, nullptr, 0));
      char first[2];
      DWORD count = 0;
      ASSERT_TRUE(layer::InternetReadFile(request, first, sizeof first, &count));
      ended = CloseDuring(server, request, [](HINTERNET r) {
        char buffer[1024];
        DWORD got = 1;
        const BOOL ok = layer::InternetReadFile(r, buffer, sizeof buffer, &got);
        return ok || got != 0 ? BOOL{1} : BOOL{0};
      });
    } else {
      ended = CloseDuring(server, request, [](HINTERNET r) {
        return layer::HttpSendRequestA(r, nullptr, 0, nullptr, 0);
      });
    }
    EXPECT_FALSE(ended.result);
    EXPECT_EQ(ended.error, ERROR_INTERNET_OPERATION_CANCELLED);
    EXPECT_LT(ended.took, 5s);
    // The handle is gone: a later call on it is refused, not served from freed memory.
    DWORD count = 0;
    char buffer[16];
    EXPECT_FALSE(layer::InternetReadFile(request, buffer, sizeof buffer, &count));
    EXPECT_EQ(layer::GetLastError(), ERROR_INVALID_HANDLE);
  }
}

// Closes racing against a transfer at every stage: nothing may crash or hang (ASan watches).
TEST(Cancel, CloseRacingAWholeExchangeIsSafe) {
  ScopedTestHooks hooks;
  LoopbackServer server(test::Tls::kNone, [](Connection& connection) {
    while (auto request = connection.ReadRequest(2s)) {
      connection.Write("HTTP/1.1 200 OK\r\nContent-Length: 200000\r\n\r\n");
      connection.Write(std::string(200000, 'x'));
    }
  });
  for (int delayUs : {0, 50, 200, 1000, 3000}) {
    Handle session(layer::InternetOpenA("a", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
    Handle connection(layer::InternetConnectA(session.get(), "127.0.0.1", server.Port(), nullptr,
                                              nullptr, INTERNET_SERVICE_HTTP, 0, 0));
    HINTERNET request =
        layer::HttpOpenRequestA(connection.get(), "GET", "/", nullptr, nullptr, nullptr, 0, 0);
    std::thread worker([request] {
      if (!layer::HttpSendRequestA(request, nullptr, 0, nullptr, 0)) return;
      char buffer[4096];
      DWORD count = 0;
      while (layer::InternetReadFile(request, buffer, sizeof buffer, &count) && count != 0) {
      }
    });
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
    layer::InternetCloseHandle(request);
    worker.join();
  }
}

}  // namespace
}  // namespace vq::curl_test
