// A few thousand HTTPS calls on several threads against one loopback server, some of them on
// connections the server ends: every one is answered.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/loopback_server.h"
#include "tests/web/curl/layer_client.h"

namespace vq::curl_test {
namespace {

TEST(Stress, ThousandsOfHttpsCallsAreAllAnswered) {
  constexpr int kThreads = 8;
  constexpr int kCallsEach = 300;
  constexpr int kCloseEvery = 25;
  ScopedHooks hooks;
  LoopbackServer server(Tls::kTrusted);
  server.Route("/keep", [](Connection& connection, const Request& request) {
    connection.Write(RawResponse(200, {}, request.Query()));
  });
  server.Route("/close", [](Connection& connection, const Request& request) {
    connection.Write(RawResponse(200, {{"Connection", "close"}}, request.Query()));
    connection.Close();
  });
  std::atomic<int> answered{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kCallsEach; ++i) {
        const std::string query = std::to_string(t) + "." + std::to_string(i);
        const char* path = i % kCloseEvery == 0 ? "/close?" : "/keep?";
        const Result result = Fetch(CallTo(server, path + query));
        if (result.body == query && result.Status() == 200) ++answered;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(answered.load(), kThreads * kCallsEach);
  EXPECT_EQ(server.TlsFailureCount(), 0u);
  // One connection per thread to begin with, and a new one after each close.
  EXPECT_EQ(server.ConnectionCount(),
            static_cast<std::size_t>(kThreads * (kCallsEach / kCloseEvery + 1)));
}

}  // namespace
}  // namespace vq::curl_test
