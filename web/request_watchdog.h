#pragma once
// Ends a request when its time is up by closing its handle from a thread of its own, the
// platform's documented way to cancel a blocking call on that handle.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "web/wininet_entries.h"

namespace vq {

class RequestWatchdog {
 public:
  RequestWatchdog(const WinInetEntries& api, wininet::HINTERNET request,
                  std::chrono::steady_clock::time_point deadline);
  // Finishes the watchdog; the handle is never closed after this returns.
  ~RequestWatchdog();
  RequestWatchdog(const RequestWatchdog&) = delete;
  RequestWatchdog& operator=(const RequestWatchdog&) = delete;

  // Stops the watchdog. True when it had closed the request: the caller must not close it again.
  bool Finish();

 private:
  void Watch(const WinInetEntries& api, wininet::HINTERNET request,
             std::chrono::steady_clock::time_point deadline);

  std::mutex mutex_;
  std::condition_variable wake_;
  bool finished_ = false;
  bool fired_ = false;  // written by the watching thread, read after joining it
  std::thread thread_;
};

}  // namespace vq
