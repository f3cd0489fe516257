// SPDX-License-Identifier: MIT
#pragma once
// Ends a request when its time is up, or when its body comes in too slowly, by closing its handle
// from another thread, the platform's documented way to cancel a blocking call on that handle.
// One thread watches every request of the process: a thread started for each request cost more
// than a whole exchange on loopback. The platform has no low-speed option, so the rule is judged
// here, the same everywhere.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <utility>

#include "web/wininet_entries.h"

namespace vq {

struct WatchRules {
  std::optional<std::chrono::steady_clock::time_point> deadline;
  // Closed when fewer than lowSpeedBytes a second arrived, on average, over lowSpeedWindow;
  // 0 bytes: no such rule.
  std::uint32_t lowSpeedBytes = 0;
  std::chrono::milliseconds lowSpeedWindow{0};
};

class RequestWatchdog {
 public:
  enum class Fired { kNo, kDeadline, kTooSlow };

  // received counts the bytes that arrived so far; the caller updates it and keeps it alive.
  RequestWatchdog(const WinInetEntries& api, wininet::HINTERNET request, const WatchRules& rules,
                  const std::atomic<std::uint64_t>& received);
  // Finishes the watchdog; the handle is never closed after this returns.
  ~RequestWatchdog();
  RequestWatchdog(const RequestWatchdog&) = delete;
  RequestWatchdog& operator=(const RequestWatchdog&) = delete;

  // Stops the watchdog. Not kNo when it had closed the request: the caller must not close it
  // again.
  Fired Finish();

 private:
  friend class WatchingThread;
  using Clock = std::chrono::steady_clock;

  // All below but the constants is guarded by the watching thread's lock.
  const WinInetEntries& api_;
  const wininet::HINTERNET request_;
  const WatchRules rules_;
  const std::atomic<std::uint64_t>& received_;
  // Counts at past moments, the oldest at or just before the window's start once one has passed.
  std::deque<std::pair<Clock::time_point, std::uint64_t>> samples_;
  Clock::time_point next_;  // when the rules are judged again
  bool watched_ = false;    // among the watching thread's requests
  bool closing_ = false;    // its handle being closed, outside the lock
  Fired fired_ = Fired::kNo;
};

}  // namespace vq
