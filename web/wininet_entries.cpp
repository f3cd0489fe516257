// SPDX-License-Identifier: MIT
#include "web/wininet_entries.h"

#include <atomic>
#include <cstring>

#include "web/dll_binding.h"

namespace vq {
namespace {

using namespace wininet;

// The entry of that name in the library, or null when it cannot be bound.
template <typename Entry>
Entry BindEntry(const char* name, const char* library = "wininet.dll") {
  void* const address = DllBinding(library, name);
  Entry entry = nullptr;
  static_assert(sizeof entry == sizeof address);
  std::memcpy(&entry, &address, sizeof entry);
  return entry;
}

// Each ForwardTo* entry binds its WinINet entry on its first call and forwards every call to it.
// Function-local statics give the once-only, thread-safe binding; an entry that cannot be bound
// answers as a failing call would, so a missing library ends in an empty result.
HINTERNET VQ_WINAPI ForwardToInternetOpenA(LPCSTR agent, DWORD accessType, LPCSTR proxy,
                                           LPCSTR bypass, DWORD flags) {
  static const auto entry = BindEntry<InternetOpenA_t>("InternetOpenA");
  return entry ? entry(agent, accessType, proxy, bypass, flags) : nullptr;
}

HINTERNET VQ_WINAPI ForwardToInternetConnectA(HINTERNET session, LPCSTR server, INTERNET_PORT port,
                                              LPCSTR user, LPCSTR password, DWORD service,
                                              DWORD flags, DWORD_PTR context) {
  static const auto entry = BindEntry<InternetConnectA_t>("InternetConnectA");
  return entry ? entry(session, server, port, user, password, service, flags, context) : nullptr;
}

HINTERNET VQ_WINAPI ForwardToHttpOpenRequestA(HINTERNET connection, LPCSTR verb, LPCSTR object,
                                              LPCSTR version, LPCSTR referrer, LPCSTR* acceptTypes,
                                              DWORD flags, DWORD_PTR context) {
  static const auto entry = BindEntry<HttpOpenRequestA_t>("HttpOpenRequestA");
  return entry ? entry(connection, verb, object, version, referrer, acceptTypes, flags, context)
               : nullptr;
}

// Both forms reach the one entry, whose body parameter is declared LPVOID: the text form is
// called through that type, since a call through any other function type is undefined.
BOOL VQ_WINAPI ForwardToHttpSendRequestA_Text(HINTERNET request, LPCSTR headers,
                                              DWORD headersLength, LPCSTR body, DWORD bodyLength) {
  static const auto entry = BindEntry<HttpSendRequestA_t>("HttpSendRequestA");
  return entry ? entry(request, headers, headersLength, const_cast<char*>(body), bodyLength) : 0;
}

BOOL VQ_WINAPI ForwardToHttpSendRequestA(HINTERNET request, LPCSTR headers, DWORD headersLength,
                                         LPVOID body, DWORD bodyLength) {
  static const auto entry = BindEntry<HttpSendRequestA_t>("HttpSendRequestA");
  return entry ? entry(request, headers, headersLength, body, bodyLength) : 0;
}

BOOL VQ_WINAPI ForwardToInternetReadFile(HINTERNET file, LPVOID buffer, DWORD wanted,
                                         LPDWORD read) {
  static const auto entry = BindEntry<InternetReadFile_t>("InternetReadFile");
  if (entry) return entry(file, buffer, wanted, read);
  if (read) *read = 0;
  return 0;
}

BOOL VQ_WINAPI ForwardToHttpQueryInfoA(HINTERNET request, DWORD level, LPVOID buffer,
                                       LPDWORD length, LPDWORD index) {
  static const auto entry = BindEntry<HttpQueryInfoA_t>("HttpQueryInfoA");
  return entry ? entry(request, level, buffer, length, index) : 0;
}

BOOL VQ_WINAPI ForwardToInternetCloseHandle(HINTERNET handle) {
  static const auto entry = BindEntry<InternetCloseHandle_t>("InternetCloseHandle");
  return entry ? entry(handle) : 0;
}

BOOL VQ_WINAPI ForwardToInternetQueryOptionA(HINTERNET handle, DWORD option, LPVOID buffer,
                                             LPDWORD length) {
  static const auto entry = BindEntry<InternetQueryOptionA_t>("InternetQueryOptionA");
  return entry ? entry(handle, option, buffer, length) : 0;
}

BOOL VQ_WINAPI ForwardToInternetSetOptionA(HINTERNET handle, DWORD option, LPVOID buffer,
                                           DWORD length) {
  static const auto entry = BindEntry<InternetSetOptionA_t>("InternetSetOptionA");
  return entry ? entry(handle, option, buffer, length) : 0;
}

constexpr WinInetEntries kPlatformEntries{
    ForwardToInternetOpenA,         ForwardToInternetConnectA,    ForwardToHttpOpenRequestA,
    ForwardToHttpSendRequestA_Text, ForwardToHttpSendRequestA,    ForwardToInternetReadFile,
    ForwardToHttpQueryInfoA,        ForwardToInternetCloseHandle, ForwardToInternetQueryOptionA,
    ForwardToInternetSetOptionA,
};

std::atomic<const WinInetEntries*> active{&kPlatformEntries};

}  // namespace

wininet::DWORD WinInetLastError() {
  static const auto entry = BindEntry<wininet::GetLastError_t>("GetLastError", "kernel32.dll");
  return entry ? entry() : 0;
}

const WinInetEntries& PlatformWinInetEntries() { return kPlatformEntries; }

const WinInetEntries& ActiveWinInetEntries() { return *active.load(std::memory_order_acquire); }

ScopedWinInetEntries::ScopedWinInetEntries(const WinInetEntries& entries)
    : previous_(active.exchange(&entries, std::memory_order_acq_rel)) {}

ScopedWinInetEntries::~ScopedWinInetEntries() {
  active.store(previous_, std::memory_order_release);
}

}  // namespace vq
