// SPDX-License-Identifier: MIT
#include "web/curl/transfer_pool.h"

#include "web/curl/curl_global.h"

namespace vq::curl_layer {

namespace {

// Idle connections a thread keeps open (libcurl closes the oldest beyond this).
constexpr long kMaxIdleConnections = 8;

}  // namespace

std::shared_ptr<TransferPool> TransferPool::OfThisThread() {
  thread_local std::shared_ptr<TransferPool> pool = std::make_shared<TransferPool>();
  return pool;
}

TransferPool::TransferPool() {
  EnsureCurlGlobal();
  multi_ = curl_multi_init();
  if (multi_) curl_multi_setopt(multi_, CURLMOPT_MAXCONNECTS, kMaxIdleConnections);
}

TransferPool::~TransferPool() {
  // Every transfer has been removed by now (each holds the pool); this closes the idle
  // connections.
  if (multi_) curl_multi_cleanup(multi_);
}

void TransferPool::lock() {
  std::unique_lock<std::mutex> guard(ticketMutex_);
  const std::uint64_t ticket = nextTicket_++;
  if (ticket == serving_) return;
  guard.unlock();
  // The holder may be waiting for the network; it gives way after its round.
  Wake();
  guard.lock();
  ticketTurn_.wait(guard, [&] { return serving_ == ticket; });
}

void TransferPool::unlock() {
  {
    std::lock_guard<std::mutex> guard(ticketMutex_);
    ++serving_;
  }
  ticketTurn_.notify_all();
}

bool TransferPool::Contended() {
  std::lock_guard<std::mutex> guard(ticketMutex_);
  return nextTicket_ != serving_ + 1;
}

std::unique_lock<std::mutex> TransferPool::CookieGuard() {
  if (cookieTransfers_ == 0) return {};
  return LockCookieEngine();
}

bool TransferPool::Add(CURL* easy, bool usesCookieStore) {
  if (usesCookieStore) ++cookieTransfers_;
  const auto cookies = CookieGuard();
  if (curl_multi_add_handle(multi_, easy) == CURLM_OK) return true;
  if (usesCookieStore) --cookieTransfers_;
  return false;
}

void TransferPool::Remove(CURL* easy, bool usesCookieStore) {
  {
    const auto cookies = CookieGuard();
    curl_multi_remove_handle(multi_, easy);
  }
  if (usesCookieStore) --cookieTransfers_;
}

bool TransferPool::Perform() {
  int running = 0;
  CURLMcode code;
  {
    const auto cookies = CookieGuard();
    code = curl_multi_perform(multi_, &running);
  }
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    CURL* easy = message->easy_handle;
    const CURLcode result = message->data.result;
    Owner* owner = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, &owner);
    // Told first: the owner removes its handle, which also drops the message.
    if (owner) owner->TransferDone(result);
  }
  return code == CURLM_OK;
}

bool TransferPool::Resume(CURL* easy) {
  const auto cookies = CookieGuard();
  return curl_easy_pause(easy, CURLPAUSE_CONT) == CURLE_OK;
}

void TransferPool::Poll(int ms) { curl_multi_poll(multi_, nullptr, 0, ms, nullptr); }

void TransferPool::Wake() {
  if (multi_) curl_multi_wakeup(multi_);
}

}  // namespace vq::curl_layer
