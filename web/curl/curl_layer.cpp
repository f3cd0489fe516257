// SPDX-License-Identifier: MIT
#include "web/curl/curl_layer.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "web/curl/curl_errors.h"
#include "web/curl/curl_global.h"
#include "web/curl/endpoint.h"
#include "web/curl/header_text.h"
#include "web/curl/proxy_list.h"
#include "web/curl/test_hooks.h"
#include "web/curl/transfer.h"

namespace vq::curl_layer {

namespace {

constexpr BOOL kFalse = 0;
constexpr BOOL kTrue = 1;
constexpr DWORD kAsyncFlag = 0x10000000;  // INTERNET_FLAG_ASYNC: not offered
constexpr int kMaxRedirects = 10;

thread_local DWORD lastError = 0;

template <typename T>
T Fail(DWORD code, T result) {
  lastError = code;
  return result;
}

enum class Kind { kSession, kConnection, kRequest };

struct Object {
  explicit Object(Kind k) : kind(k) {}
  virtual ~Object() = default;
  Kind kind;
};

struct Session : Object {
  Session() : Object(Kind::kSession) {}
  std::string agent;
  std::string proxyList;                  // empty: direct
  std::optional<DWORD> connectTimeoutMs;  // INTERNET_OPTION_CONNECT_TIMEOUT, when set
};

// Children copy what they need from their parent, so any handle may be closed first.
struct Connection : Object {
  Connection() : Object(Kind::kConnection) {}
  Session session;
  std::string host;
  INTERNET_PORT port = 0;
};

struct Request : Object {
  Request() : Object(Kind::kRequest) {}
  Connection connection;
  std::string verb;
  std::string objectName;
  DWORD flags = 0;
  std::vector<HeaderLine> ownHeaders;  // Referer and Accept given when the request was opened
  std::string body;
  Endpoint endpoint;  // where the latest hop went
  // Set by a close from another thread; the send or read in progress ends on it.
  std::atomic<bool> cancelled{false};
  // Guards the transfer's replacement against a close on another thread that wakes it.
  std::mutex transferMutex;
  std::unique_ptr<Transfer> transfer;

  void Replace(std::unique_ptr<Transfer> next) {
    std::unique_ptr<Transfer> old;
    std::lock_guard<std::mutex> lock(transferMutex);
    old = std::move(transfer);
    transfer = std::move(next);
  }
  void Cancel() {
    cancelled.store(true, std::memory_order_release);
    std::lock_guard<std::mutex> lock(transferMutex);
    if (transfer) transfer->Wake();
  }
};

std::mutex registryMutex;
// Never destroyed, like the cookie store: handles left open at exit are simply abandoned. A
// call in progress holds its own reference, so a close from another thread never pulls the
// object from under it.
std::unordered_map<const void*, std::shared_ptr<Object>>& Registry() {
  static auto* const registry = new std::unordered_map<const void*, std::shared_ptr<Object>>;
  return *registry;
}

HINTERNET Register(std::shared_ptr<Object> object) {
  std::lock_guard<std::mutex> lock(registryMutex);
  void* handle = object.get();
  Registry().emplace(handle, std::move(object));
  return handle;
}

std::shared_ptr<Object> FindAny(HINTERNET handle) {
  std::lock_guard<std::mutex> lock(registryMutex);
  const auto found = Registry().find(handle);
  if (found == Registry().end())
    return Fail<std::shared_ptr<Object>>(ERROR_INVALID_HANDLE, nullptr);
  return found->second;
}

// The object behind a handle, or null (with the error set) for an unknown handle or one of
// another kind.
template <typename T>
std::shared_ptr<T> Find(HINTERNET handle, Kind kind) {
  std::shared_ptr<Object> object = FindAny(handle);
  if (!object) return nullptr;
  if (object->kind != kind)
    return Fail<std::shared_ptr<T>>(ERROR_INTERNET_INCORRECT_HANDLE_TYPE, nullptr);
  return std::static_pointer_cast<T>(std::move(object));
}

// The session settings a handle of any kind carries, for the options set on it.
Session* SessionOf(Object& object) {
  switch (object.kind) {
    case Kind::kSession:
      return static_cast<Session*>(&object);
    case Kind::kConnection:
      return &static_cast<Connection&>(object).session;
    case Kind::kRequest:
      return &static_cast<Request&>(object).connection.session;
  }
  return nullptr;
}

// The address of a hop as the platform reports it: the port only when it is not the default.
std::string AddressOf(const Endpoint& endpoint) {
  std::string address = endpoint.secure ? "https://" : "http://";
  address += endpoint.host;
  if (endpoint.port != (endpoint.secure ? 443u : 80u)) {
    address += ':';
    address += std::to_string(endpoint.port);
  }
  return address + endpoint.target;
}

// A text answer for a query: copied with its zero byte when it fits, else the size needed.
BOOL AnswerText(const std::string& text, LPVOID buffer, LPDWORD length) {
  const std::size_t needed = text.size() + 1;
  if (!buffer || *length < needed) {
    *length = static_cast<DWORD>(needed);
    return Fail(ERROR_INSUFFICIENT_BUFFER, kFalse);
  }
  std::memcpy(buffer, text.c_str(), needed);
  *length = static_cast<DWORD>(text.size());
  return kTrue;
}

// A number answer for a query: copied when the buffer holds it, else the size needed.
BOOL AnswerNumber(DWORD value, LPVOID buffer, LPDWORD length) {
  if (!buffer || *length < sizeof value) {
    *length = sizeof value;
    return Fail(ERROR_INSUFFICIENT_BUFFER, kFalse);
  }
  std::memcpy(buffer, &value, sizeof value);
  *length = sizeof value;
  return kTrue;
}

std::string Text(LPCSTR text) { return text ? std::string(text) : std::string(); }

// The agent text goes onto a header line: it ends at the first line break or control byte.
std::string AgentLine(std::string_view agent) {
  const auto end = std::find_if(agent.begin(), agent.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && byte != '\t') || byte == 0x7f;
  });
  return std::string(agent.begin(), end);
}

bool IsToken(std::string_view verb) {
  static constexpr std::string_view kSeparators = "()<>@,;:\\\"/[]?={} \t";
  return !verb.empty() && !HasControlCharacter(verb) &&
         std::none_of(verb.begin(), verb.end(), [](char c) {
           return static_cast<unsigned char>(c) >= 0x80 ||
                  kSeparators.find(c) != std::string_view::npos;
         });
}

bool IsFollowedRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307;
}

// Where a request starts: the connection's server, the object named when it was opened.
Endpoint FirstHop(const Request& request) {
  Endpoint endpoint;
  endpoint.secure = (request.flags & INTERNET_FLAG_SECURE) != 0;
  endpoint.host = request.connection.host;
  endpoint.port =
      request.connection.port != 0 ? request.connection.port : (endpoint.secure ? 443 : 80);
  endpoint.target = RequestTarget(request.objectName);
  return endpoint;
}

BOOL Send(Request& request, std::string_view headerText, std::optional<std::string> body) {
  request.Replace(nullptr);
  if (HasControlCharacter(request.objectName)) return Fail(ERROR_INTERNET_INVALID_URL, kFalse);

  const Session& session = request.connection.session;
  std::vector<HeaderLine> headers = request.ownHeaders;
  for (auto& line : ParseHeaderText(headerText)) PutHeader(headers, line.name, line.value);
  // The layer states the body's length itself; a caller's framing lines could only contradict it.
  RemoveHeader(headers, "Content-Length");
  RemoveHeader(headers, "Transfer-Encoding");

  const std::optional<std::string> proxy = HttpProxyFromList(session.proxyList);
  const TestHooks hooks = CurrentTestHooks();
  request.body = body.value_or(std::string());

  HopRequest hop;
  hop.endpoint = FirstHop(request);
  hop.verb = request.verb;
  hop.agent = AgentLine(session.agent);
  hop.useCookieStore = (request.flags & INTERNET_FLAG_NO_COOKIES) == 0;
  hop.caFile = hooks.caFile;
  hop.connectTimeoutMs = session.connectTimeoutMs ? static_cast<long>(*session.connectTimeoutMs)
                                                  : hooks.connectTimeoutMs;
  hop.cancelled = &request.cancelled;
  hop.stallTimeoutMs = hooks.stallTimeoutMs;

  for (int hops = 0;; ++hops) {
    hop.headers = headers;
    // Content-Length goes out when there is a body or the verb is not GET.
    hop.body = !request.body.empty() || hop.verb != "GET" ? &request.body : nullptr;
    const bool proxied = !hop.endpoint.secure && !IsLoopbackHost(hop.endpoint.host);
    if (proxied && !proxy) return Fail(ERROR_INTERNET_NAME_NOT_RESOLVED, kFalse);
    hop.proxy = proxied ? *proxy : std::string();

    request.endpoint = hop.endpoint;
    request.Replace(std::make_unique<Transfer>());
    // A close that came before the transfer existed had nothing to wake.
    if (request.cancelled.load(std::memory_order_acquire))
      return Fail(ERROR_INTERNET_OPERATION_CANCELLED, kFalse);
    DWORD error = 0;
    if (!request.transfer->Start(hop, error)) return Fail(error, kFalse);

    const Transfer& answer = *request.transfer;
    if ((request.flags & INTERNET_FLAG_NO_AUTO_REDIRECT) || hops == kMaxRedirects ||
        !IsFollowedRedirect(answer.Status()))
      return kTrue;
    const std::optional<Endpoint> next = ResolveLocation(hop.endpoint, answer.Header("Location"));
    // https to http is not followed: the redirect itself is the answer.
    if (!next || (hop.endpoint.secure && !next->secure)) return kTrue;

    if (answer.Status() != 307) {
      if (hop.verb != "GET" && hop.verb != "HEAD") hop.verb = "GET";
      request.body.clear();
      RemoveHeader(headers, "Content-Type");
    }
    // A later hop names its own host.
    RemoveHeader(headers, "Host");
    hop.endpoint = *next;
    request.Replace(nullptr);
  }
}

}  // namespace

HINTERNET InternetOpenA(LPCSTR lpszAgent, DWORD dwAccessType, LPCSTR lpszProxy, LPCSTR,
                        DWORD dwFlags) {
  if (dwFlags & kAsyncFlag) return Fail<HINTERNET>(ERROR_INVALID_PARAMETER, nullptr);
  auto session = std::make_unique<Session>();
  session->agent = Text(lpszAgent);
  // Only an explicit proxy is used: no system or environment setting applies.
  if (dwAccessType == INTERNET_OPEN_TYPE_PROXY) session->proxyList = Text(lpszProxy);
  EnsureCurlGlobal();
  return Register(std::move(session));
}

HINTERNET InternetConnectA(HINTERNET hInternet, LPCSTR lpszServerName, INTERNET_PORT nServerPort,
                           LPCSTR, LPCSTR, DWORD dwService, DWORD, DWORD_PTR) {
  const auto session = Find<Session>(hInternet, Kind::kSession);
  if (!session) return nullptr;
  if (dwService != INTERNET_SERVICE_HTTP) return Fail<HINTERNET>(ERROR_INVALID_PARAMETER, nullptr);
  auto connection = std::make_unique<Connection>();
  connection->session = *session;
  connection->host = Text(lpszServerName);
  connection->port = nServerPort;
  return Register(std::move(connection));
}

HINTERNET HttpOpenRequestA(HINTERNET hConnect, LPCSTR lpszVerb, LPCSTR lpszObjectName, LPCSTR,
                           LPCSTR lpszReferrer, LPCSTR* lplpszAcceptTypes, DWORD dwFlags,
                           DWORD_PTR) {
  const auto connection = Find<Connection>(hConnect, Kind::kConnection);
  if (!connection) return nullptr;
  auto request = std::make_shared<Request>();
  request->connection = *connection;
  request->verb = lpszVerb && *lpszVerb ? lpszVerb : "GET";
  // The verb goes onto the request line as it stands.
  if (!IsToken(request->verb)) return Fail<HINTERNET>(ERROR_INVALID_PARAMETER, nullptr);
  request->objectName = Text(lpszObjectName);
  request->flags = dwFlags;
  request->endpoint = FirstHop(*request);
  const std::string referrer = Text(lpszReferrer);
  if (!referrer.empty()) PutHeader(request->ownHeaders, "Referer", AgentLine(referrer));
  std::string accept;
  for (LPCSTR* type = lplpszAcceptTypes; type && *type; ++type) {
    if (!**type) continue;
    if (!accept.empty()) accept += ", ";
    accept += AgentLine(*type);
  }
  if (!accept.empty()) PutHeader(request->ownHeaders, "Accept", accept);
  return Register(std::move(request));
}

BOOL HttpSendRequestA(HINTERNET hRequest, LPCSTR lpszHeaders, DWORD dwHeadersLength,
                      LPVOID lpOptional, DWORD dwOptionalLength) {
  const auto request = Find<Request>(hRequest, Kind::kRequest);
  if (!request) return kFalse;
  std::string_view headers;
  if (lpszHeaders) {
    headers = dwHeadersLength == static_cast<DWORD>(-1)
                  ? std::string_view(lpszHeaders)
                  : std::string_view(lpszHeaders, dwHeadersLength);
  }
  std::optional<std::string> body;
  if (lpOptional) body.emplace(static_cast<const char*>(lpOptional), dwOptionalLength);
  return Send(*request, headers, std::move(body));
}

BOOL InternetReadFile(HINTERNET hFile, LPVOID lpBuffer, DWORD dwNumberOfBytesToRead,
                      LPDWORD lpdwNumberOfBytesRead) {
  if (lpdwNumberOfBytesRead) *lpdwNumberOfBytesRead = 0;
  const auto request = Find<Request>(hFile, Kind::kRequest);
  if (!request) return kFalse;
  if (!lpdwNumberOfBytesRead || (!lpBuffer && dwNumberOfBytesToRead != 0))
    return Fail(ERROR_INVALID_PARAMETER, kFalse);
  if (!request->transfer) return Fail(ERROR_INTERNET_INCORRECT_HANDLE_TYPE, kFalse);
  bool failed = false;
  DWORD error = 0;
  const std::size_t count =
      request->transfer->Read(static_cast<char*>(lpBuffer), dwNumberOfBytesToRead, failed, error);
  if (failed) return Fail(error, kFalse);
  *lpdwNumberOfBytesRead = static_cast<DWORD>(count);
  return kTrue;
}

BOOL HttpQueryInfoA(HINTERNET hRequest, DWORD dwInfoLevel, LPVOID lpBuffer,
                    LPDWORD lpdwBufferLength, LPDWORD) {
  const auto request = Find<Request>(hRequest, Kind::kRequest);
  if (!request) return kFalse;
  if (!lpdwBufferLength) return Fail(ERROR_INVALID_PARAMETER, kFalse);
  const DWORD level = dwInfoLevel & ~HTTP_QUERY_FLAG_NUMBER;
  const bool number = (dwInfoLevel & HTTP_QUERY_FLAG_NUMBER) != 0;
  if (level != HTTP_QUERY_RAW_HEADERS_CRLF && level != HTTP_QUERY_STATUS_CODE)
    return Fail(ERROR_HTTP_HEADER_NOT_FOUND, kFalse);
  if (!request->transfer || !request->transfer->HasResponse())
    return Fail(ERROR_HTTP_HEADER_NOT_FOUND, kFalse);
  if (level == HTTP_QUERY_STATUS_CODE) {
    const auto status = static_cast<DWORD>(request->transfer->Status());
    if (!number) return AnswerText(std::to_string(status), lpBuffer, lpdwBufferLength);
    return AnswerNumber(status, lpBuffer, lpdwBufferLength);
  }
  if (number) return Fail(ERROR_HTTP_INVALID_QUERY_REQUEST, kFalse);
  std::string block;
  for (const auto& line : request->transfer->HeaderLines()) block.append(line).append("\r\n");
  block += "\r\n";
  return AnswerText(block, lpBuffer, lpdwBufferLength);
}

BOOL InternetQueryOptionA(HINTERNET hInternet, DWORD dwOption, LPVOID lpBuffer,
                          LPDWORD lpdwBufferLength) {
  const auto object = FindAny(hInternet);
  if (!object) return kFalse;
  if (!lpdwBufferLength) return Fail(ERROR_INVALID_PARAMETER, kFalse);
  if (dwOption == INTERNET_OPTION_URL) {
    if (object->kind != Kind::kRequest) return Fail(ERROR_INTERNET_INCORRECT_HANDLE_TYPE, kFalse);
    const auto& request = static_cast<const Request&>(*object);
    return AnswerText(AddressOf(request.endpoint), lpBuffer, lpdwBufferLength);
  }
  if (dwOption == INTERNET_OPTION_CONNECT_TIMEOUT) {
    Session* session = SessionOf(*object);
    const DWORD timeout = session && session->connectTimeoutMs
                              ? *session->connectTimeoutMs
                              : static_cast<DWORD>(CurrentTestHooks().connectTimeoutMs);
    return AnswerNumber(timeout, lpBuffer, lpdwBufferLength);
  }
  return Fail(ERROR_INTERNET_INVALID_OPTION, kFalse);
}

BOOL InternetSetOptionA(HINTERNET hInternet, DWORD dwOption, LPVOID lpBuffer,
                        DWORD dwBufferLength) {
  const auto object = FindAny(hInternet);
  if (!object) return kFalse;
  if (dwOption != INTERNET_OPTION_CONNECT_TIMEOUT)
    return Fail(ERROR_INTERNET_INVALID_OPTION, kFalse);
  if (!lpBuffer) return Fail(ERROR_INVALID_PARAMETER, kFalse);
  if (dwBufferLength < sizeof(DWORD)) return Fail(ERROR_INTERNET_BAD_OPTION_LENGTH, kFalse);
  DWORD timeout = 0;
  std::memcpy(&timeout, lpBuffer, sizeof timeout);
  Session* session = SessionOf(*object);
  if (!session) return Fail(ERROR_INVALID_HANDLE, kFalse);
  session->connectTimeoutMs = timeout;
  return kTrue;
}

BOOL InternetCloseHandle(HINTERNET hInternet) {
  std::shared_ptr<Object> object;
  {
    std::lock_guard<std::mutex> lock(registryMutex);
    const auto found = Registry().find(hInternet);
    if (found == Registry().end()) return Fail(ERROR_INVALID_HANDLE, kFalse);
    object = std::move(found->second);
    Registry().erase(found);
  }
  if (object->kind == Kind::kRequest) static_cast<Request&>(*object).Cancel();
  // The object, and any transfer it holds, goes here, outside the lock, unless a call on
  // another thread still holds it: then it goes when that call returns.
  return kTrue;
}

DWORD GetLastError() { return lastError; }

}  // namespace vq::curl_layer
