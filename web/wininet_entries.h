// SPDX-License-Identifier: MIT
#pragma once
// The table through which the web access reaches the platform. The real table binds each
// entry of "wininet.dll" by name on first use; tests install a recording fake in its place.
#include "web/wininet.h"

namespace vq {

struct WinInetEntries {
  wininet::InternetOpenA_t InternetOpenA;
  wininet::InternetConnectA_t InternetConnectA;
  wininet::HttpOpenRequestA_t HttpOpenRequestA;
  wininet::HttpSendRequestA_Text_t HttpSendRequestA_Text;
  wininet::HttpSendRequestA_t HttpSendRequestA;
  wininet::InternetReadFile_t InternetReadFile;
  wininet::HttpQueryInfoA_t HttpQueryInfoA;
  wininet::InternetCloseHandle_t InternetCloseHandle;
  wininet::InternetQueryOptionA_t InternetQueryOptionA;
  wininet::InternetSetOptionA_t InternetSetOptionA;
};

// The table in use: the platform's unless a test has installed its own.
const WinInetEntries& ActiveWinInetEntries();
// The platform's own table, for a table that wraps it.
const WinInetEntries& PlatformWinInetEntries();

// The calling thread's last platform error code ("GetLastError"), for diagnostics only; 0 when
// the entry cannot be bound.
wininet::DWORD WinInetLastError();

// Installs a table for the lifetime of this object (tests, diagnostics), restoring the
// previous one.
class ScopedWinInetEntries {
 public:
  explicit ScopedWinInetEntries(const WinInetEntries& entries);
  ~ScopedWinInetEntries();
  ScopedWinInetEntries(const ScopedWinInetEntries&) = delete;
  ScopedWinInetEntries& operator=(const ScopedWinInetEntries&) = delete;

 private:
  const WinInetEntries* previous_;
};

}  // namespace vq
