#include "web/curl/curl_layer.h"

namespace vq::curl_layer {

namespace {
thread_local DWORD last_error = 0;
DWORD Fail() {
  last_error = ERROR_INTERNET_INTERNAL_ERROR;
  return 0;
}
}  // namespace

HINTERNET InternetOpenA(LPCSTR, DWORD, LPCSTR, LPCSTR, DWORD) { return Fail(), nullptr; }
HINTERNET InternetConnectA(HINTERNET, LPCSTR, INTERNET_PORT, LPCSTR, LPCSTR, DWORD, DWORD,
                           DWORD_PTR) {
  return Fail(), nullptr;
}
HINTERNET HttpOpenRequestA(HINTERNET, LPCSTR, LPCSTR, LPCSTR, LPCSTR, LPCSTR*, DWORD, DWORD_PTR) {
  return Fail(), nullptr;
}
BOOL HttpSendRequestA(HINTERNET, LPCSTR, DWORD, LPVOID, DWORD) { return Fail(), 0; }
BOOL InternetReadFile(HINTERNET, LPVOID, DWORD, LPDWORD read) {
  if (read) *read = 0;
  return Fail(), 0;
}
BOOL HttpQueryInfoA(HINTERNET, DWORD, LPVOID, LPDWORD, LPDWORD) { return Fail(), 0; }
BOOL InternetCloseHandle(HINTERNET) { return Fail(), 0; }
DWORD GetLastError() { return last_error; }
void SetTestHooks(const TestHooks&) {}

}  // namespace vq::curl_layer
