// SPDX-License-Identifier: MIT
#pragma once
// A recording stand-in for the WinINet entry table: every call and its arguments are kept, so
// tests can see exactly what reaches the platform. The handles it gives out are fixed values;
// a scripted stage can refuse its handle to drive the failure exits.
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "web/wininet.h"
#include "web/wininet_entries.h"

namespace vq::recording {

using namespace vq::wininet;

// A C text argument as it arrived: nullopt for a null pointer.
using Arg = std::optional<std::string>;
inline Arg ArgOf(const char* text) { return text ? Arg(text) : std::nullopt; }

inline HINTERNET const kSession = reinterpret_cast<HINTERNET>(0x1001);
inline HINTERNET const kConnection = reinterpret_cast<HINTERNET>(0x2002);
inline HINTERNET const kRequest = reinterpret_cast<HINTERNET>(0x3003);

struct OpenCall {
  Arg agent;
  DWORD accessType;
  Arg proxy;
  Arg bypass;
  DWORD flags;
  bool operator==(const OpenCall&) const = default;
};
struct ConnectCall {
  HINTERNET session;
  Arg server;
  INTERNET_PORT port;
  Arg user;
  Arg password;
  DWORD service;
  DWORD flags;
  DWORD_PTR context;
  bool operator==(const ConnectCall&) const = default;
};
struct OpenRequestCall {
  HINTERNET connection;
  Arg verb;
  Arg object;
  Arg version;
  Arg referrer;
  bool acceptTypesNull;
  DWORD flags;
  DWORD_PTR context;
  bool operator==(const OpenRequestCall&) const = default;
};
struct SendCall {
  bool textForm;
  HINTERNET request;
  Arg headers;  // the header text, dwHeadersLength bytes of it
  DWORD headersLength;
  bool headersZeroEnded;  // a zero byte right after dwHeadersLength bytes
  bool bodyNull;
  std::string body;  // dwOptionalLength bytes of the body pointer
  DWORD bodyLength;
  bool operator==(const SendCall&) const = default;
};
struct QueryCall {
  HINTERNET request;
  DWORD level;
  std::string bufferOnEntry;  // the bytes the buffer held when the query came in
  DWORD lengthOnEntry;
  bool indexNull;
};
struct SetOptionCall {
  HINTERNET handle;
  DWORD option;
  std::optional<DWORD> value;  // the DWORD the buffer holds, when the length is that of one
};
struct ReadCall {
  HINTERNET request;
  DWORD wanted;
  bool bufferZeroed;
};

class RecordingWinInet {
 public:
  // Scripting.
  bool failOpen = false;
  bool failConnect = false;
  bool failRequest = false;
  std::vector<std::string> chunks;            // handed out in order, one per read
  std::optional<std::string> headerBlock;     // nullopt: no response at all
  std::optional<DWORD> reportedNeededLength;  // overrides the size asked for when too small

  // Record.
  std::vector<std::string> log;  // entry names in call order; closes name their handle
  std::vector<OpenCall> opens;
  std::vector<ConnectCall> connects;
  std::vector<OpenRequestCall> requests;
  std::vector<SendCall> sends;
  std::vector<ReadCall> reads;
  std::vector<QueryCall> queries;
  std::vector<SetOptionCall> setOptions;

  RecordingWinInet() : previous_(current_), scope_(kEntries) { current_ = this; }
  ~RecordingWinInet() { current_ = previous_; }
  RecordingWinInet(const RecordingWinInet&) = delete;
  RecordingWinInet& operator=(const RecordingWinInet&) = delete;

 private:
  static inline RecordingWinInet* current_ = nullptr;

  static HINTERNET VQ_WINAPI Open(LPCSTR agent, DWORD accessType, LPCSTR proxy, LPCSTR bypass,
                                  DWORD flags) {
    auto& self = *current_;
    self.log.push_back("InternetOpenA");
    self.opens.push_back({ArgOf(agent), accessType, ArgOf(proxy), ArgOf(bypass), flags});
    return self.failOpen ? nullptr : kSession;
  }
  static HINTERNET VQ_WINAPI Connect(HINTERNET session, LPCSTR server, INTERNET_PORT port,
                                     LPCSTR user, LPCSTR password, DWORD service, DWORD flags,
                                     DWORD_PTR context) {
    auto& self = *current_;
    self.log.push_back("InternetConnectA");
    self.connects.push_back(
        {session, ArgOf(server), port, ArgOf(user), ArgOf(password), service, flags, context});
    return self.failConnect ? nullptr : kConnection;
  }
  static HINTERNET VQ_WINAPI OpenRequest(HINTERNET connection, LPCSTR verb, LPCSTR object,
                                         LPCSTR version, LPCSTR referrer, LPCSTR* acceptTypes,
                                         DWORD flags, DWORD_PTR context) {
    auto& self = *current_;
    self.log.push_back("HttpOpenRequestA");
    self.requests.push_back({connection, ArgOf(verb), ArgOf(object), ArgOf(version),
                             ArgOf(referrer), acceptTypes == nullptr, flags, context});
    return self.failRequest ? nullptr : kRequest;
  }
  static void RecordSend(bool textForm, HINTERNET request, LPCSTR headers, DWORD headersLength,
                         const void* body, DWORD bodyLength) {
    auto& self = *current_;
    self.log.push_back(textForm ? "HttpSendRequestA(text)" : "HttpSendRequestA(bytes)");
    SendCall call{textForm, request,         std::nullopt, headersLength,
                  false,    body == nullptr, {},           bodyLength};
    if (headers) {
      call.headers = std::string(headers, headersLength);
      call.headersZeroEnded = headers[headersLength] == '\0';
    }
    if (body) call.body.assign(static_cast<const char*>(body), bodyLength);
    self.sends.push_back(std::move(call));
  }
  static BOOL VQ_WINAPI SendText(HINTERNET request, LPCSTR headers, DWORD headersLength,
                                 LPCSTR body, DWORD bodyLength) {
    RecordSend(true, request, headers, headersLength, body, bodyLength);
    return 1;
  }
  static BOOL VQ_WINAPI SendBytes(HINTERNET request, LPCSTR headers, DWORD headersLength,
                                  LPVOID body, DWORD bodyLength) {
    RecordSend(false, request, headers, headersLength, body, bodyLength);
    return 1;
  }
  static BOOL VQ_WINAPI Read(HINTERNET request, LPVOID buffer, DWORD wanted, LPDWORD read) {
    auto& self = *current_;
    self.log.push_back("InternetReadFile");
    const char* bytes = static_cast<const char*>(buffer);
    bool zeroed = true;
    for (DWORD i = 0; i < wanted; ++i) zeroed = zeroed && bytes[i] == 0;
    self.reads.push_back({request, wanted, zeroed});
    *read = 0;
    const std::size_t next = self.reads.size() - 1;
    if (next >= self.chunks.size()) return 1;
    const std::string& chunk = self.chunks[next];
    const std::size_t count = std::min<std::size_t>(chunk.size(), wanted);
    std::memcpy(buffer, chunk.data(), count);
    *read = static_cast<DWORD>(count);
    return 1;
  }
  static BOOL VQ_WINAPI Query(HINTERNET request, DWORD level, LPVOID buffer, LPDWORD length,
                              LPDWORD index) {
    auto& self = *current_;
    self.log.push_back("HttpQueryInfoA");
    self.queries.push_back({request, level, std::string(static_cast<const char*>(buffer), *length),
                            *length, index == nullptr});
    if (!self.headerBlock) return 0;
    const std::string& block = *self.headerBlock;
    if (block.size() + 1 > *length) {
      *length = self.reportedNeededLength.value_or(static_cast<DWORD>(block.size() + 1));
      return 0;
    }
    std::memcpy(buffer, block.c_str(), block.size() + 1);
    *length = static_cast<DWORD>(block.size());
    return 1;
  }
  static BOOL VQ_WINAPI Close(HINTERNET handle) {
    auto& self = *current_;
    self.log.push_back(handle == kRequest      ? "InternetCloseHandle(request)"
                       : handle == kConnection ? "InternetCloseHandle(connection)"
                       : handle == kSession    ? "InternetCloseHandle(session)"
                                               : "InternetCloseHandle(?)");
    return 1;
  }

  // WebPageAccess never reaches the option entries; the address query answers nothing.
  static BOOL VQ_WINAPI QueryOption(HINTERNET, DWORD, LPVOID, LPDWORD) {
    current_->log.push_back("InternetQueryOptionA");
    return 0;
  }
  static BOOL VQ_WINAPI SetOption(HINTERNET handle, DWORD option, LPVOID buffer, DWORD length) {
    auto& self = *current_;
    self.log.push_back("InternetSetOptionA");
    std::optional<DWORD> value;
    if (buffer && length == sizeof(DWORD)) {
      DWORD number = 0;
      std::memcpy(&number, buffer, sizeof number);
      value = number;
    }
    self.setOptions.push_back({handle, option, value});
    return 1;
  }

  static constexpr WinInetEntries kEntries{Open, Connect, OpenRequest, SendText,    SendBytes,
                                           Read, Query,   Close,       QueryOption, SetOption};

  RecordingWinInet* previous_;
  ScopedWinInetEntries scope_;
};

}  // namespace vq::recording
