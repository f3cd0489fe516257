// SPDX-License-Identifier: MIT
#include "web/request_watchdog.h"

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

namespace vq {
namespace {

// Often enough that the window is judged close to its end, rarely enough to cost nothing.
std::chrono::milliseconds Tick(std::chrono::milliseconds window) {
  return std::clamp(window / 8, std::chrono::milliseconds(10), std::chrono::milliseconds(1000));
}

bool HasLowSpeedRule(const WatchRules& rules) {
  return rules.lowSpeedBytes != 0 && rules.lowSpeedWindow.count() > 0;
}

}  // namespace

class WatchingThread {
 public:
  using Clock = std::chrono::steady_clock;

  static WatchingThread& Get() {
    // Never destroyed, and its thread never joined: a request may still finish while the
    // process exits.
    static WatchingThread* const instance = new WatchingThread;
    return *instance;
  }

  void Add(RequestWatchdog& watch) {
    bool sooner = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      watch.watched_ = true;
      watched_.push_back(&watch);
      sooner = watch.next_ < wakeAt_;
    }
    // The thread sleeps until its earliest request; only a sooner one needs to wake it.
    if (sooner) wake_.notify_one();
  }

  RequestWatchdog::Fired Remove(RequestWatchdog& watch) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (watch.watched_) {
      watched_.erase(std::find(watched_.begin(), watched_.end(), &watch));
      watch.watched_ = false;
    }
    closed_.wait(lock, [&watch] { return !watch.closing_; });
    return watch.fired_;
  }

 private:
  WatchingThread() {
    std::thread([this] { Run(); }).detach();
  }

  void Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wakeAt_ = Clock::time_point::max();
      for (const RequestWatchdog* watch : watched_) wakeAt_ = std::min(wakeAt_, watch->next_);
      if (wakeAt_ == Clock::time_point::max()) {
        wake_.wait(lock);
      } else {
        wake_.wait_until(lock, wakeAt_);
      }
      const Clock::time_point at = Clock::now();
      for (std::size_t i = 0; i < watched_.size();) {
        RequestWatchdog& watch = *watched_[i];
        if (watch.next_ > at || !Judge(watch, at)) {
          ++i;
          continue;
        }
        watched_.erase(watched_.begin() + static_cast<std::ptrdiff_t>(i));
        watch.watched_ = false;
        watch.closing_ = true;
        // Closed outside the lock, so that no other request waits on this close; Remove waits
        // for it, so the handle is never closed once the request's owner has finished.
        lock.unlock();
        watch.api_.InternetCloseHandle(watch.request_);
        lock.lock();
        watch.closing_ = false;
        closed_.notify_all();
        i = 0;  // the list may have changed meanwhile
      }
    }
  }

  // Whether the request is to be ended now; else when to judge it again.
  static bool Judge(RequestWatchdog& watch, Clock::time_point at) {
    const WatchRules& rules = watch.rules_;
    if (rules.deadline && at >= *rules.deadline) {
      watch.fired_ = RequestWatchdog::Fired::kDeadline;
      return true;
    }
    if (HasLowSpeedRule(rules)) {
      auto& samples = watch.samples_;
      const std::uint64_t count = watch.received_.load(std::memory_order_relaxed);
      samples.emplace_back(at, count);
      const auto windowStart = at - rules.lowSpeedWindow;
      while (samples.size() > 1 && samples[1].first <= windowStart) samples.pop_front();
      if (samples.front().first <= windowStart) {
        const auto span =
            std::chrono::duration_cast<std::chrono::milliseconds>(at - samples.front().first);
        const std::uint64_t arrived = count - samples.front().second;
        if (arrived * 1000 < std::uint64_t{rules.lowSpeedBytes} * span.count()) {
          watch.fired_ = RequestWatchdog::Fired::kTooSlow;
          return true;
        }
      }
    }
    watch.next_ = NextLook(rules, at);
    return false;
  }

 public:
  static Clock::time_point NextLook(const WatchRules& rules, Clock::time_point now) {
    Clock::time_point next = rules.deadline.value_or(Clock::time_point::max());
    if (HasLowSpeedRule(rules)) next = std::min(next, now + Tick(rules.lowSpeedWindow));
    return next;
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;    // a sooner request came
  std::condition_variable closed_;  // a close made outside the lock ended
  std::vector<RequestWatchdog*> watched_;
  Clock::time_point wakeAt_ = Clock::time_point::max();
};

RequestWatchdog::RequestWatchdog(const WinInetEntries& api, wininet::HINTERNET request,
                                 const WatchRules& rules,
                                 const std::atomic<std::uint64_t>& received)
    : api_(api), request_(request), rules_(rules), received_(received) {
  const Clock::time_point now = Clock::now();
  samples_.emplace_back(now, 0);
  next_ = WatchingThread::NextLook(rules_, now);
  WatchingThread::Get().Add(*this);
}

RequestWatchdog::~RequestWatchdog() { Finish(); }

RequestWatchdog::Fired RequestWatchdog::Finish() { return WatchingThread::Get().Remove(*this); }

}  // namespace vq
