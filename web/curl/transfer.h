// SPDX-License-Identifier: MIT
#pragma once
// One hop of a request on a libcurl easy handle driven by the thread's multi handle
// (TransferPool), so that the hop may reuse a connection that an earlier one left open: started,
// then driven until the response's header block is complete; the body then goes into the buffer
// of the read that waits for it, and only what arrives beyond that buffer, or while no read waits,
// into a small staging buffer, the transfer pausing whenever that is full. A hop ended before its
// body was complete takes its connection with it: libcurl closes it rather than pool it.
#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "web/curl/endpoint.h"
#include "web/curl/header_text.h"
#include "web/curl/peer_check.h"
#include "web/curl/transfer_pool.h"
#include "web/wininet.h"

namespace vq::curl_layer {

struct HopRequest {
  Endpoint endpoint;
  std::string verb;
  std::vector<HeaderLine> headers;  // sent as given, after libcurl's Host and User-Agent
  std::string agent;
  const std::string* body = nullptr;  // null: no body and no Content-Length
  bool useCookieStore = false;
  std::string proxy;  // "" for a direct connection
  std::string caFile;
  long connectTimeoutMs = 60000;
  long stallTimeoutMs = 60000;
  const std::atomic<bool>* cancelled = nullptr;  // set from another thread to end the transfer
};

class Transfer final : private TransferPool::Owner {
 public:
  Transfer();
  ~Transfer();
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  // Sends the request and waits for the response's header block. False (and the WinINet error)
  // when the transfer ended before that.
  bool Start(const HopRequest& request, wininet::DWORD& error);

  bool HasResponse() const { return headersDone_; }
  int Status() const { return status_; }
  // Status line first, then the header lines in arrival order, without line ends.
  const std::vector<std::string>& HeaderLines() const { return lines_; }
  // The value of the first header line of that name, trimmed; empty when there is none.
  std::string Header(std::string_view name) const;

  // Up to size body bytes; 0 at the end of the body and after a failure (failed then set, with
  // the WinINet error).
  std::size_t Read(char* out, std::size_t size, bool& failed, wininet::DWORD& error);

  // From any thread: ends a wait for the network at once, so a cancellation is seen.
  void Wake();

 private:
  struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
  };

  static size_t OnHeader(char* data, size_t size, size_t count, void* self);
  static size_t OnBody(char* data, size_t size, size_t count, void* self);
  static int OnProgress(void* self, curl_off_t, curl_off_t down, curl_off_t, curl_off_t up);
  static int OnRequestReady(void* self, char*, char*, int, int);

  bool Configure(const HopRequest& request);
  bool Cancelled() const {
    return cancelled_ != nullptr && cancelled_->load(std::memory_order_acquire);
  }
  // One round of work, with the pool locked; waits for the network when there was nothing to do,
  // and first lets in another thread that waits for the pool.
  void Drive(std::unique_lock<TransferPool>& lock);
  void TransferDone(CURLcode result) override;
  // Takes the handle out of the pool (closing its connection when the exchange is unfinished).
  void Detach();
  std::size_t Staged() const { return staging_.size() - stagedFrom_; }
  std::size_t TakeStaged(char* out, std::size_t size);
  wininet::DWORD FinalError();

  std::shared_ptr<TransferPool> pool_;
  CURL* easy_ = nullptr;
  std::unique_ptr<curl_slist, ListDeleter> headerList_;
  bool attached_ = false;
  bool usesCookieStore_ = false;
  // Set once the request can go out on a connection, new or reused; the stall clock runs from
  // there, the connect timeout before.
  bool requestReady_ = false;
  std::string url_;
  std::string target_;
  std::string proxy_;
  std::string agent_;
  std::string verb_;
  std::string caFile_;
  std::string cookie_;  // the caller's Cookie value, sent on the store's line

  std::vector<std::string> lines_;
  bool headersDone_ = false;
  int status_ = 0;
  std::size_t headerBytes_ = 0;
  bool headersTooLarge_ = false;  // the head passed kMaxHeaderBlock
  bool poolFailed_ = false;       // the multi handle itself failed

  std::vector<char> staging_;
  std::size_t stagedFrom_ = 0;
  bool paused_ = false;
  // The buffer of the read that waits, while it waits; bytes of it filled so far.
  char* direct_ = nullptr;
  std::size_t directSize_ = 0;
  std::size_t directFilled_ = 0;

  bool finished_ = false;
  CURLcode result_ = CURLE_OK;
  PeerCheck peerCheck_;

  std::chrono::steady_clock::duration stallLimit_{};
  std::chrono::steady_clock::time_point lastProgress_{};
  curl_off_t lastCount_ = -1;
  bool stalled_ = false;
  const std::atomic<bool>* cancelled_ = nullptr;
};

}  // namespace vq::curl_layer
