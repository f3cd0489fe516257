// SPDX-License-Identifier: MIT
#pragma once
// Ends a request when its time is up, or when its body comes in too slowly, by closing its handle
// from a thread of its own, the platform's documented way to cancel a blocking call on that
// handle. The platform has no low-speed option, so the rule is judged here, the same everywhere.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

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
  void Watch(const WinInetEntries& api, wininet::HINTERNET request, WatchRules rules);

  const std::atomic<std::uint64_t>& received_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool finished_ = false;
  Fired fired_ = Fired::kNo;  // written by the watching thread, read after joining it
  std::thread thread_;
};

}  // namespace vq
