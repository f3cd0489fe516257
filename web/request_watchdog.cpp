// SPDX-License-Identifier: MIT
#include "web/request_watchdog.h"

#include <algorithm>
#include <deque>
#include <utility>

namespace vq {
namespace {

using Clock = std::chrono::steady_clock;

// Often enough that the window is judged close to its end, rarely enough to cost nothing.
std::chrono::milliseconds Tick(std::chrono::milliseconds window) {
  return std::clamp(window / 8, std::chrono::milliseconds(10), std::chrono::milliseconds(1000));
}

}  // namespace

RequestWatchdog::RequestWatchdog(const WinInetEntries& api, wininet::HINTERNET request,
                                 const WatchRules& rules,
                                 const std::atomic<std::uint64_t>& received)
    : received_(received), thread_([this, &api, request, rules] { Watch(api, request, rules); }) {}

RequestWatchdog::~RequestWatchdog() { Finish(); }

RequestWatchdog::Fired RequestWatchdog::Finish() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    finished_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
  return fired_;
}

void RequestWatchdog::Watch(const WinInetEntries& api, wininet::HINTERNET request,
                            WatchRules rules) {
  const bool lowSpeed = rules.lowSpeedBytes != 0 && rules.lowSpeedWindow.count() > 0;
  const std::chrono::milliseconds tick = Tick(rules.lowSpeedWindow);
  // Counts at past moments, the oldest at or just before the window's start once one has passed.
  std::deque<std::pair<Clock::time_point, std::uint64_t>> samples{{Clock::now(), 0}};
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    const auto now = Clock::now();
    auto next = rules.deadline.value_or(Clock::time_point::max());
    if (lowSpeed) next = std::min(next, now + tick);
    if (wake_.wait_until(lock, next, [this] { return finished_; })) return;
    const auto at = Clock::now();
    if (rules.deadline && at >= *rules.deadline) {
      fired_ = Fired::kDeadline;
    } else if (lowSpeed) {
      const std::uint64_t count = received_.load(std::memory_order_relaxed);
      samples.emplace_back(at, count);
      const auto windowStart = at - rules.lowSpeedWindow;
      while (samples.size() > 1 && samples[1].first <= windowStart) samples.pop_front();
      if (samples.front().first <= windowStart) {
        const auto span =
            std::chrono::duration_cast<std::chrono::milliseconds>(at - samples.front().first);
        const std::uint64_t arrived = count - samples.front().second;
        if (arrived * 1000 < std::uint64_t{rules.lowSpeedBytes} * span.count()) {
          fired_ = Fired::kTooSlow;
        }
      }
    }
    if (fired_ != Fired::kNo) {
      // Closed under the lock, so Finish cannot return while the close is still on its way.
      api.InternetCloseHandle(request);
      return;
    }
  }
}

}  // namespace vq
