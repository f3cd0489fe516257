// SPDX-License-Identifier: MIT
// A few thousand HTTPS calls on several threads against one loopback server, some of them on
// connections the server ends: every one is answered. Many threads setting, replacing, deleting
// and sending cookies through the one store at once, over HTTP and HTTPS.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <optional>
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
  ScopedTestHooks hooks;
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

// Every thread keeps a few cookies of its own and checks on the wire that each request carries
// exactly the values it stored before, while all threads also overwrite one common cookie and
// new TLS connections are made alongside: an update lost, mixed up or duplicated shows.
TEST(Stress, CookiesOfManyThreadsAtOnceStayExact) {
  constexpr int kThreads = 8;
  constexpr int kCallsEach = 150;
  constexpr int kNames = 6;        // 8 * 6 + 1 stays under the 150 cookies libcurl sends at most
  constexpr int kDropEvery = 7;    // a deletion now and then
  constexpr int kCloseEvery = 20;  // and a new connection (a new handshake over HTTPS)
  ScopedTestHooks hooks;
  // A path of each run's own: the process's store outlives the servers.
  static int run = 0;
  const std::string path = "/stress-cookies-" + std::to_string(++run);
  // Sets (n=NAME&v=VALUE) or deletes (n=NAME&drop) one cookie, always overwrites the common one,
  // and answers with every Cookie line that came in, one a line.
  const auto route = [path](Connection& connection, const Request& request) {
    const std::string name = request.QueryParam("n").value_or("");
    test::HeaderList headers;
    if (request.QueryParam("drop")) {
      headers.emplace_back("Set-Cookie", name + "=; Max-Age=0; Path=" + path);
    } else {
      headers.emplace_back("Set-Cookie",
                           name + "=" + request.QueryParam("v").value_or("") + "; Path=" + path);
    }
    headers.emplace_back("Set-Cookie", "common=" + name + "; Path=" + path);
    if (request.QueryParam("close")) headers.emplace_back("Connection", "close");
    std::string lines;
    for (const std::string& line : request.Headers("Cookie")) lines += line + "\n";
    connection.Write(RawResponse(200, headers, lines));
    if (request.QueryParam("close")) connection.Close();
  };
  LoopbackServer plain;
  LoopbackServer secure(Tls::kTrusted);
  plain.Route(path, route);
  secure.Route(path, route);

  std::mutex faultsMutex;
  std::vector<std::string> faults;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const auto fault = [&](std::string text) {
        const std::lock_guard<std::mutex> lock(faultsMutex);
        faults.push_back("thread " + std::to_string(t) + ": " + std::move(text));
      };
      // What this thread stored last under each of its names (nullopt: nothing or deleted).
      std::array<std::optional<std::string>, kNames> mine;
      for (int i = 0; i < kCallsEach; ++i) {
        const int slot = i % kNames;
        const std::string name = "t" + std::to_string(t) + "n" + std::to_string(slot);
        const bool drop = i % kDropEvery == kDropEvery - 1;
        const std::string value = std::to_string(i);
        std::string query = path + "?n=" + name + (drop ? "&drop" : "&v=" + value);
        if (i % kCloseEvery == kCloseEvery - 1) query += "&close";
        Call call = CallTo(i % 2 == 0 ? plain : secure, query);
        // Now and then a caller's own cookie, which joins the store's on the one line.
        const bool own = i % 3 == 0;
        if (own) call.headers = "Cookie: own" + std::to_string(t) + "=" + value;
        const Result result = Fetch(call);
        if (result.Status() != 200) {
          fault("call " + value + " got no answer");
          continue;
        }
        const std::string& sent = result.body;
        if (sent.find('\n') + 1 != sent.size()) {
          fault("call " + value + " sent not exactly one Cookie line: " + sent);
          continue;
        }
        std::multimap<std::string, std::string> items;
        for (std::size_t start = 0; start + 1 < sent.size();) {
          const std::size_t end = std::min(sent.find("; ", start), sent.size() - 1);
          const std::string item = sent.substr(start, end - start);
          const std::size_t equals = item.find('=');
          items.emplace(item.substr(0, equals),
                        equals == std::string::npos ? "" : item.substr(equals + 1));
          start = end + 2;
        }
        const auto expect = [&](const std::string& key, const std::optional<std::string>& want) {
          const auto [from, to] = items.equal_range(key);
          const auto count = std::distance(from, to);
          if (!want ? count != 0 : count != 1 || from->second != *want) {
            fault("call " + value + " sent " + key + " wrongly in: " + sent);
          }
        };
        for (int j = 0; j < kNames; ++j) {
          expect("t" + std::to_string(t) + "n" + std::to_string(j),
                 mine[static_cast<std::size_t>(j)]);
        }
        expect("own" + std::to_string(t), own ? std::optional<std::string>(value) : std::nullopt);
        if (i != 0 && items.count("common") != 1) fault("call " + value + " common: " + sent);
        mine[static_cast<std::size_t>(slot)] = drop ? std::nullopt : std::optional(value);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (std::size_t i = 0; i < faults.size() && i < 10; ++i) ADD_FAILURE() << faults[i];
  EXPECT_EQ(faults.size(), 0u);
  EXPECT_EQ(secure.TlsFailureCount(), 0u);
}

}  // namespace
}  // namespace vq::curl_test
