// SPDX-License-Identifier: MIT
#include "web/curl/transfer.h"

#include <algorithm>
#include <cstring>

#include "text/ascii_case.h"
#include "web/curl/curl_errors.h"
#include "web/curl/curl_global.h"

namespace vq::curl_layer {

using namespace vq::wininet;

namespace {

// Body bytes held while the reader has not taken them (what arrived while no read waited, or
// beyond the waiting read's buffer); the transfer pauses beyond this.
constexpr std::size_t kStagingCapacity = 256 * 1024;
constexpr long kReceiveBufferSize = 64 * 1024;
// Longest wait for the network in one round, so the stall clock is looked at often enough.
constexpr int kPollMs = 100;
// How long a trust store file, once loaded, serves the connections of a thread (libcurl keeps it
// with the multi handle).
constexpr long kCaCacheSeconds = 24 * 60 * 60;

// Headers libcurl would add on its own that WinINet does not send.
constexpr const char* kSuppressed[] = {"Accept", "Expect", "Proxy-Connection"};

std::string_view StripLineEnd(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

int StatusOf(std::string_view statusLine) {
  const std::size_t space = statusLine.find(' ');
  if (space == std::string_view::npos) return 0;
  int code = 0;
  for (std::size_t i = space + 1; i < statusLine.size() && i < space + 4; ++i) {
    const char c = statusLine[i];
    if (c < '0' || c > '9') return 0;
    code = code * 10 + (c - '0');
  }
  return code;
}

}  // namespace

Transfer::Transfer() : pool_(TransferPool::OfThisThread()) { easy_ = curl_easy_init(); }

Transfer::~Transfer() {
  std::unique_lock<TransferPool> lock(*pool_);
  Detach();
  if (!easy_) return;
  std::unique_lock<std::mutex> cookies;
  if (usesCookieStore_) cookies = LockCookieEngine();
  curl_easy_cleanup(easy_);
}

void Transfer::Detach() {
  if (!attached_) return;
  attached_ = false;
  pool_->Remove(easy_, usesCookieStore_);
}

void Transfer::TransferDone(CURLcode result) {
  finished_ = true;
  result_ = result;
  // The connection goes back to the pool now, whether or not the body has been read out.
  Detach();
}

bool Transfer::Configure(const HopRequest& request) {
  CURL* easy = easy_;
  url_ = ConnectionUrl(request.endpoint);
  proxy_ = request.proxy;
  target_ = proxy_.empty() ? request.endpoint.target : AbsoluteTarget(request.endpoint);
  agent_ = request.agent;
  verb_ = request.verb;
  caFile_ = request.caFile;

  curl_slist* list = nullptr;
  const auto add = [&](const std::string& line) {
    curl_slist* grown = curl_slist_append(list, line.c_str());
    if (grown) list = grown;
    return grown != nullptr;
  };
  bool listed = true;
  cookie_.clear();
  for (const auto& header : request.headers) {
    // With the store in use libcurl writes a Cookie line of its own; the caller's cookies join
    // that one line (through CURLOPT_COOKIE) instead of making a second.
    if (request.useCookieStore && EqualsIgnoringAsciiCase(header.name, "Cookie")) {
      cookie_ = header.value;
      continue;
    }
    // "Name;" is libcurl's way of sending a header with an empty value.
    listed &= add(header.value.empty() ? header.name + ";" : header.name + ": " + header.value);
  }
  for (const char* name : kSuppressed) {
    if (!HasHeader(request.headers, name)) listed &= add(std::string(name) + ":");
  }
  if (request.body && !HasHeader(request.headers, "Content-Type")) listed &= add("Content-Type:");
  headerList_.reset(list);
  if (!listed) return false;

  bool ok = true;
  const auto set = [&](CURLoption option, auto value) {
    ok &= curl_easy_setopt(easy, option, value) == CURLE_OK;
  };
  set(CURLOPT_URL, url_.c_str());
  set(CURLOPT_REQUEST_TARGET, target_.c_str());
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_FOLLOWLOCATION, 0L);
  set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  set(CURLOPT_NOSIGNAL, 1L);
  // Set explicitly on every hop, so that no proxy variable of the environment ever applies.
  set(CURLOPT_PROXY, proxy_.c_str());
  set(CURLOPT_NOPROXY, "");
  set(CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP));
  set(CURLOPT_HEADEROPT, static_cast<long>(CURLHEADER_UNIFIED));
  set(CURLOPT_HTTPHEADER, headerList_.get());
  if (!agent_.empty()) set(CURLOPT_USERAGENT, agent_.c_str());
  set(CURLOPT_SSL_VERIFYPEER, 1L);
  set(CURLOPT_SSL_VERIFYHOST, 2L);
  set(CURLOPT_CA_CACHE_TIMEOUT, kCaCacheSeconds);
  // Only for naming a failure; without the hook the verdict comes from libcurl alone.
  WatchPeerCertificate(easy, peerCheck_);
  if (!caFile_.empty()) {
    set(CURLOPT_CAINFO, caFile_.c_str());
    set(CURLOPT_CAPATH, static_cast<const char*>(nullptr));
  } else if (SystemStoreIsHashed()) {
    // The hashed directory alone, which reads a certificate only when a chain needs it. The
    // bundle file beside it holds the same certificates, but parsing it whole for every new
    // connection took 30 ms, and with OpenSSL's locks far longer on several threads at once.
    set(CURLOPT_CAINFO, static_cast<const char*>(nullptr));
  }
  set(CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMs);
  set(CURLOPT_BUFFERSIZE, kReceiveBufferSize);
  set(CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
  set(CURLOPT_HEADERDATA, this);
  set(CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
  set(CURLOPT_WRITEDATA, this);
  set(CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
  set(CURLOPT_XFERINFODATA, this);
  set(CURLOPT_NOPROGRESS, 0L);
  set(CURLOPT_PREREQFUNCTION, &Transfer::OnRequestReady);
  set(CURLOPT_PREREQDATA, this);
  set(CURLOPT_PRIVATE, static_cast<TransferPool::Owner*>(this));
  usesCookieStore_ = request.useCookieStore;
  if (request.useCookieStore) {
    const auto cookies = LockCookieEngine();
    set(CURLOPT_SHARE, SharedData(true));
    set(CURLOPT_COOKIEFILE, "");
    if (!cookie_.empty()) set(CURLOPT_COOKIE, cookie_.c_str());
  } else {
    set(CURLOPT_SHARE, SharedData(false));
  }
  if (verb_ == "HEAD") {
    set(CURLOPT_NOBODY, 1L);
  } else if (request.body) {
    set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
    set(CURLOPT_POSTFIELDS, request.body->data());
    if (verb_ != "POST") set(CURLOPT_CUSTOMREQUEST, verb_.c_str());
  } else {
    set(CURLOPT_HTTPGET, 1L);
    if (verb_ != "GET") set(CURLOPT_CUSTOMREQUEST, verb_.c_str());
  }
  stallLimit_ = std::chrono::milliseconds(request.stallTimeoutMs);
  cancelled_ = request.cancelled;
  return ok;
}

bool Transfer::Start(const HopRequest& request, DWORD& error) {
  std::unique_lock<TransferPool> lock(*pool_);
  if (!pool_->Valid() || !easy_) {
    error = ERROR_NOT_ENOUGH_MEMORY;
    return false;
  }
  if (ConnectionUrl(request.endpoint).empty()) {
    // A host that libcurl would read as more than a host is never handed on.
    error = ERROR_INTERNET_NAME_NOT_RESOLVED;
    finished_ = true;
    return false;
  }
  if (!Configure(request) || !pool_->Add(easy_, usesCookieStore_)) {
    error = ERROR_INTERNET_INTERNAL_ERROR;
    finished_ = true;
    return false;
  }
  attached_ = true;
  lastProgress_ = std::chrono::steady_clock::now();
  while (!headersDone_ && !finished_ && !Cancelled()) Drive(lock);
  if (Cancelled()) {
    Detach();
    error = ERROR_INTERNET_OPERATION_CANCELLED;
    return false;
  }
  if (headersDone_) return true;
  error = FinalError();
  return false;
}

std::string Transfer::Header(std::string_view name) const {
  for (std::size_t i = 1; i < lines_.size(); ++i) {
    const std::string_view line = lines_[i];
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    std::vector<HeaderLine> parsed = ParseHeaderText(line);
    if (!parsed.empty() && EqualsIgnoringAsciiCase(parsed.front().name, name))
      return parsed.front().value;
  }
  return {};
}

std::size_t Transfer::Read(char* out, std::size_t size, bool& failed, DWORD& error) {
  failed = false;
  if (size == 0) return 0;
  std::unique_lock<TransferPool> lock(*pool_);
  if (Staged() != 0) return TakeStaged(out, size);
  // The stall clock runs only while the reader waits here.
  if (!finished_) lastProgress_ = std::chrono::steady_clock::now();
  // While this read waits, arriving body bytes go straight into the reader's buffer; only what
  // does not fit there is staged.
  direct_ = out;
  directSize_ = size;
  directFilled_ = 0;
  while (directFilled_ == 0 && Staged() == 0 && !finished_ && !Cancelled()) {
    if (paused_) {
      // Resuming hands the held-back data to OnBody at once, which may pause again.
      paused_ = false;
      lastProgress_ = std::chrono::steady_clock::now();
      if (!pool_->Resume(easy_)) {
        finished_ = true;
        result_ = CURLE_RECV_ERROR;
        Detach();
      }
      continue;
    }
    Drive(lock);
  }
  direct_ = nullptr;
  if (Cancelled()) {
    Detach();
    failed = true;
    error = ERROR_INTERNET_OPERATION_CANCELLED;
    return 0;
  }
  if (directFilled_ != 0) return directFilled_;
  if (Staged() != 0) return TakeStaged(out, size);
  if (result_ != CURLE_OK || stalled_) {
    failed = true;
    error = FinalError();
  }
  return 0;
}

std::size_t Transfer::TakeStaged(char* out, std::size_t size) {
  const std::size_t count = std::min(size, Staged());
  std::memcpy(out, staging_.data() + stagedFrom_, count);
  stagedFrom_ += count;
  if (stagedFrom_ == staging_.size()) {
    staging_.clear();
    stagedFrom_ = 0;
  }
  return count;
}

void Transfer::Wake() { pool_->Wake(); }

void Transfer::Drive(std::unique_lock<TransferPool>& lock) {
  if (pool_->Contended()) {
    // Behind the threads that wait; they are served first (the lock is fair).
    lock.unlock();
    lock.lock();
    if (finished_ || Cancelled()) return;
  }
  const std::size_t stagedBefore = Staged();
  const std::size_t filledBefore = directFilled_;
  const bool headersBefore = headersDone_;
  if (!pool_->Perform()) {
    finished_ = true;
    poolFailed_ = true;
    result_ = CURLE_OUT_OF_MEMORY;
    Detach();
    return;
  }
  if (finished_ || paused_ || Staged() != stagedBefore || directFilled_ != filledBefore ||
      headersDone_ != headersBefore)
    return;
  pool_->Poll(kPollMs);
}

DWORD Transfer::FinalError() {
  if (stalled_) return ERROR_INTERNET_TIMEOUT;
  // libcurl refuses a header line past its limit as if memory had run out; nothing else of a
  // head needs that much.
  if (headersTooLarge_ || (result_ == CURLE_OUT_OF_MEMORY && !headersDone_ && !poolFailed_)) {
    return ERROR_HTTP_HEADER_SIZE_OVERFLOW;
  }
  if (result_ == CURLE_OK) return ERROR_HTTP_INVALID_SERVER_RESPONSE;
  return WinInetError(result_, easy_, peerCheck_.fault);
}

size_t Transfer::OnHeader(char* data, size_t size, size_t count, void* selfPtr) {
  auto& self = *static_cast<Transfer*>(selfPtr);
  const std::size_t length = size * count;
  self.headerBytes_ += length;
  if (self.headersDone_) return length;  // trailers of a chunked body
  if (self.headerBytes_ > kMaxHeaderBlock) {
    self.headersTooLarge_ = true;
    return 0;
  }
  const std::string_view line = StripLineEnd(std::string_view(data, length));
  if (line.empty()) {
    if (self.status_ >= 100 && self.status_ < 200) {
      // An interim response; the real one follows.
      self.lines_.clear();
      self.status_ = 0;
    } else if (!self.lines_.empty()) {
      self.headersDone_ = true;
    }
    return length;
  }
  if (self.lines_.empty()) self.status_ = StatusOf(line);
  self.lines_.emplace_back(line);
  return length;
}

size_t Transfer::OnBody(char* data, size_t size, size_t count, void* selfPtr) {
  auto& self = *static_cast<Transfer*>(selfPtr);
  const std::size_t length = size * count;
  std::size_t taken = 0;
  if (self.direct_ != nullptr && self.Staged() == 0) {
    taken = std::min(length, self.directSize_ - self.directFilled_);
    std::memcpy(self.direct_ + self.directFilled_, data, taken);
    self.directFilled_ += taken;
    if (taken == length) return length;
  } else if (self.Staged() != 0 && self.Staged() + length > kStagingCapacity) {
    self.paused_ = true;
    return CURL_WRITEFUNC_PAUSE;
  }
  if (self.stagedFrom_ != 0) {
    self.staging_.erase(self.staging_.begin(),
                        self.staging_.begin() + static_cast<std::ptrdiff_t>(self.stagedFrom_));
    self.stagedFrom_ = 0;
  }
  self.staging_.insert(self.staging_.end(), data + taken, data + length);
  return length;
}

int Transfer::OnProgress(void* selfPtr, curl_off_t, curl_off_t down, curl_off_t, curl_off_t up) {
  auto& self = *static_cast<Transfer*>(selfPtr);
  const auto now = std::chrono::steady_clock::now();
  const curl_off_t count = down + up + static_cast<curl_off_t>(self.headerBytes_);
  // The connect timeout covers the time until the request can go out; a paused transfer waits
  // for the reader, not for the server.
  if (!self.requestReady_ || self.paused_ || count != self.lastCount_) {
    self.lastCount_ = count;
    self.lastProgress_ = now;
    return 0;
  }
  if (now - self.lastProgress_ > self.stallLimit_) {
    self.stalled_ = true;
    return 1;
  }
  return 0;
}

int Transfer::OnRequestReady(void* selfPtr, char*, char*, int, int) {
  static_cast<Transfer*>(selfPtr)->requestReady_ = true;
  return CURL_PREREQFUNC_OK;
}

}  // namespace vq::curl_layer
