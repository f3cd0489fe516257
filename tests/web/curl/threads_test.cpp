// SPDX-License-Identifier: MIT
// Calls on several threads at once, each with its own session handles; one cookie store for all
// of them; a request used on a thread other than the one that opened it.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/loopback_server.h"
#include "tests/web/curl/layer_client.h"

namespace vq::curl_test {
namespace {

constexpr int kThreads = 8;
constexpr int kCallsEach = 25;

template <typename Work>
void OnThreads(Work work) {
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) threads.emplace_back(work, t);
  for (auto& thread : threads) thread.join();
}

TEST(Threads, ParallelCallsEachGetTheirOwnAnswer) {
  ScopedTestHooks hooks;
  for (const Tls tls : {Tls::kNone, Tls::kTrusted}) {
    SCOPED_TRACE(tls == Tls::kNone ? "http" : "https");
    LoopbackServer server(tls);
    server.Route("*", [](Connection& connection, const Request& request) {
      connection.Write(RawResponse(200, {}, request.Query()));
    });
    std::atomic<int> right{0};
    OnThreads([&](int t) {
      for (int i = 0; i < kCallsEach; ++i) {
        const std::string query = std::to_string(t) + "-" + std::to_string(i);
        if (Fetch(CallTo(server, "/p?" + query)).body == query) ++right;
      }
    });
    EXPECT_EQ(right.load(), kThreads * kCallsEach);
    // Each thread keeps its own connection.
    EXPECT_EQ(server.ConnectionCount(), static_cast<std::size_t>(kThreads));
  }
}

// Cookies set on every thread at the same time all land in the one store, and every thread
// sends what the others stored. (Fewer than the 150 cookies that libcurl sends at most.)
TEST(Threads, OneCookieStoreForThreadsAtWork) {
  constexpr int kCookiesEach = 10;
  ScopedTestHooks hooks;
  LoopbackServer server;
  server.Route("/threads-cookies/set", [](Connection& connection, const Request& request) {
    connection.Write(
        RawResponse(200, {{"Set-Cookie", request.Query() + "; Path=/threads-cookies"}}, "set"));
  });
  server.Route("/threads-cookies/show", [](Connection& connection, const Request& request) {
    connection.Write(RawResponse(200, {}, request.Header("Cookie")));
  });
  OnThreads([&](int t) {
    for (int i = 0; i < kCookiesEach; ++i) {
      Fetch(CallTo(server, "/threads-cookies/set?t" + std::to_string(t) + "i" + std::to_string(i) +
                               "=" + std::to_string(i)));
      Fetch(CallTo(server, "/threads-cookies/show"));
    }
  });
  std::set<std::string> items;
  const std::string sent = Fetch(CallTo(server, "/threads-cookies/show")).body;
  for (std::size_t start = 0; start < sent.size();) {
    const std::size_t end = std::min(sent.find("; ", start), sent.size());
    items.insert(sent.substr(start, end - start));
    start = end + 2;
  }
  ASSERT_EQ(items.size(), static_cast<std::size_t>(kThreads * kCookiesEach));
  EXPECT_EQ(items.count("t3i7=7"), 1u);
}

// A request sent on one thread and read on another, while the first thread goes on with calls
// of its own on the connections it keeps.
TEST(Threads, RequestReadOnAnotherThreadThanItWasSentOn) {
  ScopedTestHooks hooks;
  LoopbackServer server;
  const std::string big(8 << 20, 'b');
  server.Route("/big", RawResponse(200, {}, big));
  server.Route("/small", RawResponse(200, {}, "small"));
  Handle session(layer::InternetOpenA("a", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
  Handle connection(layer::InternetConnectA(session.get(), "127.0.0.1", server.Port(), nullptr,
                                            nullptr, INTERNET_SERVICE_HTTP, 0, 0));
  Handle request(
      layer::HttpOpenRequestA(connection.get(), "GET", "/big", nullptr, nullptr, nullptr, 0, 0));
  ASSERT_TRUE(layer::HttpSendRequestA(request.get(), nullptr, 0, nullptr, 0));
  std::string body;
  std::thread reader([&] {
    char buffer[4096];
    DWORD count = 0;
    while (layer::InternetReadFile(request.get(), buffer, sizeof buffer, &count) && count != 0) {
      body.append(buffer, count);
    }
  });
  int small = 0;
  for (int i = 0; i < kCallsEach; ++i) small += Fetch(CallTo(server, "/small")).body == "small";
  reader.join();
  EXPECT_EQ(small, kCallsEach);
  EXPECT_EQ(body.size(), big.size());
  EXPECT_EQ(body, big);
}

}  // namespace
}  // namespace vq::curl_test
