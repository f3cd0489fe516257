// SPDX-License-Identifier: MIT
// The body streams: the layer holds only a small part of it while the reader does not read.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "tests/support/loopback_server.h"
#include "tests/web/curl/layer_client.h"

namespace vq::curl_test {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t kBodySize = std::size_t{96} << 20;
constexpr std::size_t kPiece = 64 * 1024;

char PatternByte(std::size_t i) { return static_cast<char>((i * 7 + i / 4093) % 256); }

TEST(Streaming, AnUnreadBodyStaysOnTheServersSide) {
  ScopedTestHooks hooks;
  std::atomic<std::size_t> written{0};
  LoopbackServer server(test::Tls::kNone, [&](Connection& connection) {
    connection.ReadRequest();
    connection.Write("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kBodySize) +
                     "\r\n\r\n");
    std::string piece(kPiece, '\0');
    for (std::size_t at = 0; at < kBodySize; at += kPiece) {
      for (std::size_t i = 0; i < kPiece; ++i) piece[i] = PatternByte(at + i);
      if (!connection.Write(piece)) return;
      written += kPiece;
    }
  });
  OpenedRequest opened(server.Port());
  auto& [session, connection, request] = opened;
  ASSERT_TRUE(layer::HttpSendRequestA(request.get(), nullptr, 0, nullptr, 0));

  // Without reads, the server can only fill the socket buffers and the layer's staging buffer.
  std::this_thread::sleep_for(500ms);
  const std::size_t unread = written;
  EXPECT_LT(unread, std::size_t{32} << 20);

  std::size_t total = 0;
  std::size_t mismatches = 0;
  char buffer[1024];
  for (DWORD count = 1; count != 0; total += count) {
    ASSERT_TRUE(layer::InternetReadFile(request.get(), buffer, sizeof buffer, &count));
    for (DWORD i = 0; i < count; ++i) mismatches += buffer[i] != PatternByte(total + i);
  }
  EXPECT_EQ(total, kBodySize);
  EXPECT_EQ(mismatches, 0u);
  // The server counts a piece once its write returns, which can be after the last read here.
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (written != kBodySize && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(written, kBodySize);
  DWORD count = 1;
  EXPECT_TRUE(layer::InternetReadFile(request.get(), buffer, sizeof buffer, &count));
  EXPECT_EQ(count, 0u);  // and 0 again after the end
}

// The send comes back with the header block alone: here the server sends the body only once
// the send has returned.
TEST(Streaming, SendReturnsWhenTheHeadIsIn) {
  ScopedTestHooks hooks;
  std::atomic<bool> sendReturned{false};
  std::atomic<bool> serverWaitedInVain{false};
  LoopbackServer server(test::Tls::kNone, [&](Connection& connection) {
    connection.ReadRequest();
    connection.Write("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n");
    for (int i = 0; i < 1000 && !sendReturned; ++i) connection.Sleep(10ms);
    serverWaitedInVain = !sendReturned;
    connection.Write("body");
  });
  OpenedRequest opened(server.Port());
  auto& [session, connection, request] = opened;
  ASSERT_TRUE(layer::HttpSendRequestA(request.get(), nullptr, 0, nullptr, 0));
  sendReturned = true;
  char buffer[16] = {};
  DWORD count = 0;
  ASSERT_TRUE(layer::InternetReadFile(request.get(), buffer, sizeof buffer, &count));
  EXPECT_EQ(std::string(buffer, count), "body");
  EXPECT_FALSE(serverWaitedInVain);
}

TEST(Streaming, ClosingMidBodyStopsTheTransfer) {
  ScopedTestHooks hooks;
  std::atomic<bool> writeFailed{false};
  LoopbackServer server(test::Tls::kNone, [&](Connection& connection) {
    connection.ReadRequest();
    connection.Write("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kBodySize) +
                     "\r\n\r\n");
    const std::string piece(kPiece, 'z');
    for (std::size_t at = 0; at < kBodySize; at += kPiece) {
      if (!connection.Write(piece)) {
        writeFailed = true;
        return;
      }
    }
  });
  {
    OpenedRequest opened(server.Port());
    auto& [session, connection, request] = opened;
    ASSERT_TRUE(layer::HttpSendRequestA(request.get(), nullptr, 0, nullptr, 0));
    char buffer[1024];
    DWORD count = 0;
    ASSERT_TRUE(layer::InternetReadFile(request.get(), buffer, sizeof buffer, &count));
    EXPECT_EQ(count, 1024u);
  }
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!writeFailed && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(10ms);
  EXPECT_TRUE(writeFailed);
}

}  // namespace
}  // namespace vq::curl_test
