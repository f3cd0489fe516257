#pragma once
// Drives the layer's entries as the web access does: one session, connection and request per
// call, the body read 1024 bytes at a time, the raw header block queried at the end.
#include <optional>
#include <string>

#include "tests/support/loopback_server.h"
#include "web/curl/curl_layer.h"

namespace vq::curl_test {

using namespace vq::wininet;
namespace layer = vq::curl_layer;

// One owner per layer handle.
class Handle {
 public:
  explicit Handle(HINTERNET handle) : handle_(handle) {}
  ~Handle() {
    if (handle_) layer::InternetCloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HINTERNET get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

 private:
  HINTERNET handle_;
};

// A session, a connection to 127.0.0.1:port and a GET of "/" opened on it but not sent, for
// tests that drive the send and the reads themselves. Members close in reverse order.
struct OpenedRequest {
  explicit OpenedRequest(INTERNET_PORT port)
      : session(layer::InternetOpenA("a", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0)),
        connection(layer::InternetConnectA(session.get(), "127.0.0.1", port, nullptr, nullptr,
                                           INTERNET_SERVICE_HTTP, 0, 0)),
        request(layer::HttpOpenRequestA(connection.get(), "GET", "/", nullptr, nullptr, nullptr, 0,
                                        0)) {}
  Handle session;
  Handle connection;
  Handle request;
};

struct Call {
  std::string agent = "vq-agent";
  DWORD access_type = INTERNET_OPEN_TYPE_DIRECT;
  std::string proxy;  // used with INTERNET_OPEN_TYPE_PROXY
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
  DWORD send_error = 0;
  std::string body;
  bool read_failed = false;
  DWORD read_error = 0;
  std::optional<std::string> raw_headers;  // the queried block, without its zero byte

  // The status code of the queried block; 0 without one.
  int Status() const {
    if (!raw_headers || raw_headers->size() < 12) return 0;
    return std::stoi(raw_headers->substr(9, 3));
  }
};

// A call to the server's address with the given object name (https when the server speaks TLS).
inline Call CallTo(const test::LoopbackServer& server, std::string object) {
  Call call;
  call.port = server.Port();
  call.object = std::move(object);
  if (server.Mode() != test::Tls::kNone) call.flags |= INTERNET_FLAG_SECURE;
  return call;
}

inline Result Fetch(const Call& call) {
  Result result;
  Handle session(layer::InternetOpenA(
      call.agent.c_str(), call.access_type,
      call.access_type == INTERNET_OPEN_TYPE_PROXY ? call.proxy.c_str() : nullptr, nullptr, 0));
  if (!session) return result;
  Handle connection(layer::InternetConnectA(session.get(), call.host.c_str(), call.port, nullptr,
                                            nullptr, INTERNET_SERVICE_HTTP, 0, 0));
  if (!connection) return result;
  Handle request(layer::HttpOpenRequestA(connection.get(), call.verb.c_str(), call.object.c_str(),
                                         "HTTP/1.1", nullptr, nullptr, call.flags, 0));
  if (!request) return result;
  result.opened = true;
  std::string body = call.body.value_or(std::string());
  result.sent = layer::HttpSendRequestA(
                    request.get(), call.headers.c_str(), static_cast<DWORD>(call.headers.size()),
                    call.body ? body.data() : nullptr, static_cast<DWORD>(body.size())) != 0;
  if (!result.sent) result.send_error = layer::GetLastError();
  while (true) {
    char buffer[1024] = {};
    DWORD count = 0;
    if (!layer::InternetReadFile(request.get(), buffer, sizeof buffer, &count)) {
      result.read_failed = true;
      result.read_error = layer::GetLastError();
    }
    if (count == 0) break;
    result.body.append(buffer, count);
  }
  DWORD length = 0;
  layer::HttpQueryInfoA(request.get(), HTTP_QUERY_RAW_HEADERS_CRLF, nullptr, &length, nullptr);
  if (length > 0) {
    std::string block(length, '\0');
    if (layer::HttpQueryInfoA(request.get(), HTTP_QUERY_RAW_HEADERS_CRLF, block.data(), &length,
                              nullptr)) {
      block.resize(length);
      result.raw_headers = block;
    }
  }
  return result;
}

// Trusts the test CA and keeps the given timeouts for the lifetime of this object.
class ScopedHooks {
 public:
  explicit ScopedHooks(long connect_ms = 60000, long stall_ms = 60000) {
    layer::SetTestHooks({test::LoopbackServer::CaFile(), connect_ms, stall_ms});
  }
  ~ScopedHooks() { layer::SetTestHooks({test::LoopbackServer::CaFile(), 60000, 60000}); }
  ScopedHooks(const ScopedHooks&) = delete;
  ScopedHooks& operator=(const ScopedHooks&) = delete;
};

}  // namespace vq::curl_test
