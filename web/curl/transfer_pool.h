// SPDX-License-Identifier: MIT
#pragma once
// One long-lived libcurl multi handle per thread: its connection pool, name cache and CA store
// cache outlive a request, so that requests one after another reuse connections and load a
// trust store file once. libcurl allows a multi handle on one thread at a time, and a handle may be
// used or closed on a thread other than the one that opened it, so every use goes through the
// pool's lock; the lock is fair, and a thread that waits for it cuts the holder's wait for the
// network short.
#include <curl/curl.h>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

namespace vq::curl_layer {

class TransferPool {
 public:
  // Told when a transfer of the pool has ended (on whichever thread drove the pool).
  class Owner {
   public:
    virtual void TransferDone(CURLcode result) = 0;

   protected:
    ~Owner() = default;
  };

  // The calling thread's pool, made on first use. It lives while the thread or any transfer
  // made on it does.
  static std::shared_ptr<TransferPool> OfThisThread();

  TransferPool();
  ~TransferPool();
  TransferPool(const TransferPool&) = delete;
  TransferPool& operator=(const TransferPool&) = delete;

  // BasicLockable, for std::unique_lock: exclusive use of the multi handle.
  void lock();
  void unlock();
  // With the lock held: whether another thread waits for it.
  bool Contended();

  bool Valid() const { return multi_ != nullptr; }

  // With the lock held. The easy handle's CURLOPT_PRIVATE must point at its Owner. A handle
  // that uses the process's cookie store is driven under LockCookieEngine.
  bool Add(CURL* easy, bool usesCookieStore);
  void Remove(CURL* easy, bool usesCookieStore);
  // One round of work on every transfer of the pool; ended transfers are removed and told.
  bool Perform();
  // Resumes a paused transfer (its held-back data may reach its callbacks at once).
  bool Resume(CURL* easy);
  // Waits up to ms for the network or a Wake.
  void Poll(int ms);

  // From any thread, without the lock.
  void Wake();

 private:
  std::unique_lock<std::mutex> CookieGuard();

  CURLM* multi_;
  int cookieTransfers_ = 0;

  std::mutex ticketMutex_;
  std::condition_variable ticketTurn_;
  std::uint64_t nextTicket_ = 0;
  std::uint64_t serving_ = 0;
};

}  // namespace vq::curl_layer
