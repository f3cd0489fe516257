#pragma once
// Drives the platform's WinINet entries directly, as the web access does: one session,
// connection and request per call, the body read 1024 bytes at a time, the raw header block
// queried at the end. The same shape as the Linux layer's test client, so that the two
// platforms' answers to one call can be set side by side.
// No platform header here: ours declares the same names (the error codes are macros there).
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "web/dll_binding.h"
#include "web/wininet.h"

namespace vq::wine_test {

namespace wi = vq::wininet;

template <typename Entry>
Entry Bind(const char* name) {
  void* const address = DllBinding("wininet.dll", name);
  Entry entry = nullptr;
  std::memcpy(&entry, &address, sizeof entry);
  return entry;
}

struct Entries {
  wi::InternetOpenA_t InternetOpenA = Bind<wi::InternetOpenA_t>("InternetOpenA");
  wi::InternetConnectA_t InternetConnectA = Bind<wi::InternetConnectA_t>("InternetConnectA");
  wi::HttpOpenRequestA_t HttpOpenRequestA = Bind<wi::HttpOpenRequestA_t>("HttpOpenRequestA");
  wi::HttpSendRequestA_t HttpSendRequestA = Bind<wi::HttpSendRequestA_t>("HttpSendRequestA");
  wi::InternetReadFile_t InternetReadFile = Bind<wi::InternetReadFile_t>("InternetReadFile");
  wi::HttpQueryInfoA_t HttpQueryInfoA = Bind<wi::HttpQueryInfoA_t>("HttpQueryInfoA");
  wi::InternetCloseHandle_t InternetCloseHandle =
      Bind<wi::InternetCloseHandle_t>("InternetCloseHandle");
  wi::GetLastError_t GetLastError = [] {
    void* const address = DllBinding("kernel32.dll", "GetLastError");
    wi::GetLastError_t entry = nullptr;
    std::memcpy(&entry, &address, sizeof entry);
    return entry;
  }();
};

inline const Entries& Platform() {
  static const Entries entries;
  return entries;
}

// Ends the browser session: the process's session cookies are gone.
inline void ForgetSessionCookies() {
  using InternetSetOptionA_t = wi::BOOL(VQ_WINAPI*)(wi::HINTERNET, wi::DWORD, void*, wi::DWORD);
  constexpr wi::DWORD INTERNET_OPTION_END_BROWSER_SESSION = 42;
  static const auto setOption = Bind<InternetSetOptionA_t>("InternetSetOptionA");
  if (setOption) setOption(nullptr, INTERNET_OPTION_END_BROWSER_SESSION, nullptr, 0);
}

class Handle {
 public:
  explicit Handle(wi::HINTERNET handle) : handle_(handle) {}
  ~Handle() {
    if (handle_) Platform().InternetCloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  wi::HINTERNET get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

 private:
  wi::HINTERNET handle_;
};

struct Call {
  std::string agent = "vq-agent";
  wi::DWORD access_type = wi::INTERNET_OPEN_TYPE_DIRECT;
  std::string proxy;  // used with INTERNET_OPEN_TYPE_PROXY
  std::string host = "127.0.0.1";
  wi::INTERNET_PORT port = 0;
  std::string verb = "GET";
  std::string object = "/";
  wi::DWORD flags = wi::INTERNET_FLAG_RELOAD | wi::INTERNET_FLAG_NEED_FILE;
  std::string headers;
  std::optional<std::string> body;  // nullopt: no body argument at all
};

struct Result {
  bool opened = false;
  bool sent = false;
  wi::DWORD send_error = 0;
  std::string body;
  std::optional<std::string> raw_headers;  // the queried block, without its zero byte

  int Status() const {
    if (!raw_headers || raw_headers->size() < 12) return 0;
    return std::atoi(raw_headers->substr(9, 3).c_str());
  }
};

inline Result Fetch(const Call& call) {
  const Entries& wininet = Platform();
  Result result;
  Handle session(wininet.InternetOpenA(
      call.agent.c_str(), call.access_type,
      call.access_type == wi::INTERNET_OPEN_TYPE_PROXY ? call.proxy.c_str() : nullptr,
      call.access_type == wi::INTERNET_OPEN_TYPE_PROXY ? "" : nullptr, 0));
  if (!session) return result;
  Handle connection(wininet.InternetConnectA(session.get(), call.host.c_str(), call.port, nullptr,
                                             nullptr, wi::INTERNET_SERVICE_HTTP, 0, 0));
  if (!connection) return result;
  Handle request(wininet.HttpOpenRequestA(connection.get(), call.verb.c_str(), call.object.c_str(),
                                          "HTTP/1.1", nullptr, nullptr, call.flags, 0));
  if (!request) return result;
  result.opened = true;
  std::string body = call.body.value_or(std::string());
  result.sent = wininet.HttpSendRequestA(request.get(), call.headers.c_str(),
                                         static_cast<wi::DWORD>(call.headers.size()),
                                         call.body ? body.data() : nullptr,
                                         static_cast<wi::DWORD>(body.size())) != 0;
  if (!result.sent) result.send_error = wininet.GetLastError();
  while (true) {
    char buffer[1024] = {};
    wi::DWORD count = 0;
    wininet.InternetReadFile(request.get(), buffer, sizeof buffer, &count);
    if (count == 0) break;
    result.body.append(buffer, count);
  }
  wi::DWORD length = 0;
  wininet.HttpQueryInfoA(request.get(), wi::HTTP_QUERY_RAW_HEADERS_CRLF, nullptr, &length, nullptr);
  if (length > 0) {
    std::string block(length, '\0');
    if (wininet.HttpQueryInfoA(request.get(), wi::HTTP_QUERY_RAW_HEADERS_CRLF, block.data(),
                               &length, nullptr)) {
      block.resize(length);
      result.raw_headers = block;
    }
  }
  return result;
}

}  // namespace vq::wine_test
