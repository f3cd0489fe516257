// SPDX-License-Identifier: MIT
#pragma once
// Jobs run on a few threads at once, their results handed on in the order the jobs were given,
// each as soon as it and every one before it is done. Adding blocks while too many jobs wait or
// run beyond the next result to hand on, so memory stays bounded however many jobs come. On a
// machine that has fewer threads to give, the jobs run on those it gave, or else one by one on
// the caller's thread.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace vq::cli {

template <typename Result>
class OrderedJobs {
 public:
  using Job = std::function<Result()>;
  // Called with each result in order, one at a time, on whichever thread finished it.
  using Deliver = std::function<void(Result&)>;

  OrderedJobs(std::size_t workers, Deliver deliver)
      : deliver_(std::move(deliver)), ahead_(4 * workers) {
    try {
      for (std::size_t i = 0; i < workers; ++i) threads_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
    }
  }
  ~OrderedJobs() { Finish(); }
  OrderedJobs(const OrderedJobs&) = delete;
  OrderedJobs& operator=(const OrderedJobs&) = delete;

  void Add(Job job) {
    if (threads_.empty()) {
      Result result = job();
      deliver_(result);
      return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    room_.wait(lock, [&] { return added_ - delivered_ < ahead_; });
    queue_.emplace_back(added_++, std::move(job));
    work_.notify_one();
  }

  // Waits until every result has been handed on; no job may be added after.
  void Finish() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      closed_ = true;
    }
    work_.notify_all();
    for (std::thread& thread : threads_) {
      if (thread.joinable()) thread.join();
    }
  }

 private:
  void Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
      work_.wait(lock, [&] { return closed_ || !queue_.empty(); });
      if (queue_.empty()) return;
      auto [index, job] = std::move(queue_.front());
      queue_.pop_front();
      lock.unlock();
      Result result = job();
      // Handing on under the lock keeps results whole and in order.
      lock.lock();
      done_.emplace(index, std::move(result));
      for (auto next = done_.find(delivered_); next != done_.end(); next = done_.find(delivered_)) {
        deliver_(next->second);
        done_.erase(next);
        ++delivered_;
      }
      room_.notify_all();
    }
  }

  Deliver deliver_;
  const std::size_t ahead_;
  std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable room_;
  std::deque<std::pair<std::size_t, Job>> queue_;
  std::map<std::size_t, Result> done_;
  std::size_t added_ = 0;
  std::size_t delivered_ = 0;
  bool closed_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace vq::cli
