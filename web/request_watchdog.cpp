#include "web/request_watchdog.h"

namespace vq {

RequestWatchdog::RequestWatchdog(const WinInetEntries& api, wininet::HINTERNET request,
                                 std::chrono::steady_clock::time_point deadline)
    : thread_([this, &api, request, deadline] { Watch(api, request, deadline); }) {}

RequestWatchdog::~RequestWatchdog() { Finish(); }

bool RequestWatchdog::Finish() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    finished_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
  return fired_;
}

void RequestWatchdog::Watch(const WinInetEntries& api, wininet::HINTERNET request,
                            std::chrono::steady_clock::time_point deadline) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (wake_.wait_until(lock, deadline, [this] { return finished_; })) return;
  // Closed under the lock, so Finish cannot return while the close is still on its way.
  fired_ = true;
  api.InternetCloseHandle(request);
}

}  // namespace vq
