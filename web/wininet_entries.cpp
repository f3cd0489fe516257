#include "web/wininet_entries.h"

#include <atomic>
#include <cstring>

#include "web/dll_binding.h"

namespace vq {
namespace {

using namespace wininet;

// Function-local statics give the once-only, thread-safe binding; an entry that cannot be
// bound answers as a failing call would, so a missing library ends in an empty result.
template <typename Entry>
Entry Bound(const char* name, const char* library = "wininet.dll") {
  void* const address = DllBinding(library, name);
  Entry entry = nullptr;
  static_assert(sizeof entry == sizeof address);
  std::memcpy(&entry, &address, sizeof entry);
  return entry;
}

HINTERNET VQ_WINAPI LateInternetOpenA(LPCSTR agent, DWORD accessType, LPCSTR proxy, LPCSTR bypass,
                                      DWORD flags) {
  static const auto entry = Bound<InternetOpenA_t>("InternetOpenA");
  return entry ? entry(agent, accessType, proxy, bypass, flags) : nullptr;
}

HINTERNET VQ_WINAPI LateInternetConnectA(HINTERNET session, LPCSTR server, INTERNET_PORT port,
                                         LPCSTR user, LPCSTR password, DWORD service, DWORD flags,
                                         DWORD_PTR context) {
  static const auto entry = Bound<InternetConnectA_t>("InternetConnectA");
  return entry ? entry(session, server, port, user, password, service, flags, context) : nullptr;
}

HINTERNET VQ_WINAPI LateHttpOpenRequestA(HINTERNET connection, LPCSTR verb, LPCSTR object,
                                         LPCSTR version, LPCSTR referrer, LPCSTR* acceptTypes,
                                         DWORD flags, DWORD_PTR context) {
  static const auto entry = Bound<HttpOpenRequestA_t>("HttpOpenRequestA");
  return entry ? entry(connection, verb, object, version, referrer, acceptTypes, flags, context)
               : nullptr;
}

// Both forms reach the one entry, whose body parameter is declared LPVOID: the text form is
// called through that type, since a call through any other function type is undefined.
BOOL VQ_WINAPI LateHttpSendRequestA_Text(HINTERNET request, LPCSTR headers, DWORD headersLength,
                                         LPCSTR body, DWORD bodyLength) {
  static const auto entry = Bound<HttpSendRequestA_t>("HttpSendRequestA");
  return entry ? entry(request, headers, headersLength, const_cast<char*>(body), bodyLength) : 0;
}

BOOL VQ_WINAPI LateHttpSendRequestA(HINTERNET request, LPCSTR headers, DWORD headersLength,
                                    LPVOID body, DWORD bodyLength) {
  static const auto entry = Bound<HttpSendRequestA_t>("HttpSendRequestA");
  return entry ? entry(request, headers, headersLength, body, bodyLength) : 0;
}

BOOL VQ_WINAPI LateInternetReadFile(HINTERNET file, LPVOID buffer, DWORD wanted, LPDWORD read) {
  static const auto entry = Bound<InternetReadFile_t>("InternetReadFile");
  if (entry) return entry(file, buffer, wanted, read);
  if (read) *read = 0;
  return 0;
}

BOOL VQ_WINAPI LateHttpQueryInfoA(HINTERNET request, DWORD level, LPVOID buffer, LPDWORD length,
                                  LPDWORD index) {
  static const auto entry = Bound<HttpQueryInfoA_t>("HttpQueryInfoA");
  return entry ? entry(request, level, buffer, length, index) : 0;
}

BOOL VQ_WINAPI LateInternetCloseHandle(HINTERNET handle) {
  static const auto entry = Bound<InternetCloseHandle_t>("InternetCloseHandle");
  return entry ? entry(handle) : 0;
}

BOOL VQ_WINAPI LateInternetQueryOptionA(HINTERNET handle, DWORD option, LPVOID buffer,
                                        LPDWORD length) {
  static const auto entry = Bound<InternetQueryOptionA_t>("InternetQueryOptionA");
  return entry ? entry(handle, option, buffer, length) : 0;
}

BOOL VQ_WINAPI LateInternetSetOptionA(HINTERNET handle, DWORD option, LPVOID buffer, DWORD length) {
  static const auto entry = Bound<InternetSetOptionA_t>("InternetSetOptionA");
  return entry ? entry(handle, option, buffer, length) : 0;
}

constexpr WinInetEntries kPlatformEntries{
    LateInternetOpenA,         LateInternetConnectA,    LateHttpOpenRequestA,
    LateHttpSendRequestA_Text, LateHttpSendRequestA,    LateInternetReadFile,
    LateHttpQueryInfoA,        LateInternetCloseHandle, LateInternetQueryOptionA,
    LateInternetSetOptionA,
};

std::atomic<const WinInetEntries*> active{&kPlatformEntries};

}  // namespace

wininet::DWORD WinInetLastError() {
  static const auto entry = Bound<wininet::GetLastError_t>("GetLastError", "kernel32.dll");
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
