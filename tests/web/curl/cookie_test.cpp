// SPDX-License-Identifier: MIT
// The one in-process cookie store, and INTERNET_FLAG_NO_COOKIES.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <thread>

#include "tests/support/loopback_server.h"
#include "tests/web/curl/layer_client.h"

namespace vq::curl_test {
namespace {

std::set<std::string> Items(std::initializer_list<std::string> items) { return items; }

// Cookies here live under a path of each test's own, so no other request of the process sees
// them, and the store's order of items does not matter.
class Cookies : public ::testing::Test {
 protected:
  Cookies()
      : path_("/" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    server_.Route(path_ + "/set", [this](Connection& connection, const Request& request) {
      connection.Write(
          RawResponse(200, {{"Set-Cookie", request.Query() + "; Path=" + path_}}, "set"));
    });
    // Every Cookie line the request carried; a second one shows up after a line break.
    server_.Route(path_ + "/show", [](Connection& connection, const Request& request) {
      std::string lines;
      for (const std::string& line : request.Headers("Cookie")) {
        lines += (lines.empty() ? "" : "\n") + line;
      }
      connection.Write(RawResponse(200, {}, lines));
    });
  }
  // The cookie items the server saw on a request, sorted.
  std::set<std::string> Sent(DWORD flags = 0, std::string headers = "") {
    Call call = CallTo(server_, path_ + "/show");
    call.flags |= flags;
    call.headers = std::move(headers);
    std::set<std::string> items;
    std::string text = Fetch(call).body;
    for (std::size_t start = 0; start < text.size();) {
      const std::size_t end = std::min(text.find("; ", start), text.size());
      items.insert(text.substr(start, end - start));
      start = end + 2;
    }
    return items;
  }
  void Set(const std::string& item, DWORD flags = 0) {
    Call call = CallTo(server_, path_ + "/set?" + item);
    call.flags |= flags;
    ASSERT_EQ(Fetch(call).body, "set");
  }

  const std::string path_;

  ScopedTestHooks hooks_;
  LoopbackServer server_;
};

// Each Fetch opens a session of its own, so everything here crosses sessions.
TEST_F(Cookies, OneStoreForEverySessionAndThread) {
  Set("s1=a");
  EXPECT_EQ(Sent(), Items({"s1=a"}));
  std::thread([this] { Set("s2=b"); }).join();
  EXPECT_EQ(Sent(), Items({"s1=a", "s2=b"}));
  std::set<std::string> seen;
  std::thread([&] { seen = Sent(); }).join();
  EXPECT_EQ(seen, Items({"s1=a", "s2=b"}));
  Set("s1=c");
  EXPECT_EQ(Sent(), Items({"s1=c", "s2=b"}));
}

TEST_F(Cookies, NoCookiesNeitherSendsNorStores) {
  Set("kept=1");
  EXPECT_EQ(Sent(INTERNET_FLAG_NO_COOKIES), Items({}));
  Set("dropped=1", INTERNET_FLAG_NO_COOKIES);
  EXPECT_EQ(Sent(), Items({"kept=1"}));
  // The caller's own Cookie line is then the only one.
  EXPECT_EQ(Sent(INTERNET_FLAG_NO_COOKIES, "Cookie: mine=2"), Items({"mine=2"}));
  // With the store in use, its cookies and the caller's travel on one Cookie line.
  EXPECT_EQ(Sent(0, "Cookie: mine=2"), Items({"kept=1", "mine=2"}));
  EXPECT_EQ(Sent(0, "Cookie:"), Items({"kept=1"}));
}

}  // namespace
}  // namespace vq::curl_test
