// SPDX-License-Identifier: MIT
#pragma once
// Drives a WinINet entry table as the web access does: one session, connection and request per
// call, the body read 1024 bytes at a time, the raw header block queried at the end. The same
// client serves the Linux layer's tests and the tests under Wine, so that the two platforms'
// answers to one call can be set side by side.
#include <charconv>
#include <optional>
#include <string>

#include "web/wininet.h"
#include "web/wininet_entries.h"

namespace vq::wire_test {

using namespace vq::wininet;

// One owner per handle, closed through the table that gave it.
class Handle {
 public:
  explicit Handle(HINTERNET handle, const WinInetEntries& entries = PlatformWinInetEntries())
      : handle_(handle), entries_(entries) {}
  ~Handle() {
    if (handle_) entries_.InternetCloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HINTERNET get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

 private:
  HINTERNET handle_;
  const WinInetEntries& entries_;
};

struct Call {
  std::string agent = "vq-agent";
  DWORD accessType = INTERNET_OPEN_TYPE_DIRECT;
  std::string proxy;  // used with INTERNET_OPEN_TYPE_PROXY, with an empty bypass list
  std::string host = "127.0.0.1";
  INTERNET_PORT port = 0;
  std::string verb = "GET";
  std::string object = "/";
  DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NEED_FILE;
  std::string headers;
  std::optional<std::string> body;  // nullopt: no body argument at all
};

struct Result {
  bool opened = false;
  bool sent = false;
  DWORD sendError = 0;
  std::string body;
  bool readFailed = false;
  DWORD readError = 0;
  std::optional<std::string> rawHeaders;  // the queried block, without its zero byte

  // The status code of the queried block; 0 without one.
  int Status() const {
    int status = 0;
    if (rawHeaders && rawHeaders->size() >= 12) {
      std::from_chars(rawHeaders->data() + 9, rawHeaders->data() + 12, status);
    }
    return status;
  }
};

inline Result Fetch(const WinInetEntries& wininet, const Call& call) {
  // Bound before any call, so that binding it cannot touch the code it is to report.
  WinInetLastError();
  Result result;
  const bool proxied = call.accessType == INTERNET_OPEN_TYPE_PROXY;
  Handle session(
      wininet.InternetOpenA(call.agent.c_str(), call.accessType,
                            proxied ? call.proxy.c_str() : nullptr, proxied ? "" : nullptr, 0),
      wininet);
  if (!session) return result;
  Handle connection(wininet.InternetConnectA(session.get(), call.host.c_str(), call.port, nullptr,
                                             nullptr, INTERNET_SERVICE_HTTP, 0, 0),
                    wininet);
  if (!connection) return result;
  Handle request(wininet.HttpOpenRequestA(connection.get(), call.verb.c_str(), call.object.c_str(),
                                          "HTTP/1.1", nullptr, nullptr, call.flags, 0),
                 wininet);
  if (!request) return result;
  result.opened = true;
  std::string body = call.body.value_or(std::string());
  result.sent = wininet.HttpSendRequestA(
                    request.get(), call.headers.c_str(), static_cast<DWORD>(call.headers.size()),
                    call.body ? body.data() : nullptr, static_cast<DWORD>(body.size())) != 0;
  if (!result.sent) result.sendError = WinInetLastError();
  while (true) {
    char buffer[1024] = {};
    DWORD count = 0;
    if (!wininet.InternetReadFile(request.get(), buffer, sizeof buffer, &count)) {
      result.readFailed = true;
      result.readError = WinInetLastError();
    }
    if (count == 0) break;
    result.body.append(buffer, count);
  }
  DWORD length = 0;
  wininet.HttpQueryInfoA(request.get(), HTTP_QUERY_RAW_HEADERS_CRLF, nullptr, &length, nullptr);
  if (length > 0) {
    std::string block(length, '\0');
    if (wininet.HttpQueryInfoA(request.get(), HTTP_QUERY_RAW_HEADERS_CRLF, block.data(), &length,
                               nullptr)) {
      block.resize(length);
      result.rawHeaders = block;
    }
  }
  return result;
}

}  // namespace vq::wire_test
