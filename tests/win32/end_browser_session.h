// SPDX-License-Identifier: MIT
#pragma once
// Ends the browser session of the platform's WinINet: the process's session cookies are gone.
#include "web/wininet.h"
#include "web/wininet_entries.h"

namespace vq::wine_test {

inline void ForgetSessionCookies() {
  constexpr wininet::DWORD INTERNET_OPTION_END_BROWSER_SESSION = 42;
  PlatformWinInetEntries().InternetSetOptionA(nullptr, INTERNET_OPTION_END_BROWSER_SESSION, nullptr,
                                              0);
}

}  // namespace vq::wine_test
