#pragma once
// Ends the browser session of the platform's WinINet: the process's session cookies are gone.
#include <cstring>

#include "web/dll_binding.h"
#include "web/wininet.h"

namespace vq::wine_test {

inline void ForgetSessionCookies() {
  namespace wi = vq::wininet;
  using InternetSetOptionA_t = wi::BOOL(VQ_WINAPI*)(wi::HINTERNET, wi::DWORD, void*, wi::DWORD);
  constexpr wi::DWORD INTERNET_OPTION_END_BROWSER_SESSION = 42;
  static const InternetSetOptionA_t setOption = [] {
    void* const address = DllBinding("wininet.dll", "InternetSetOptionA");
    InternetSetOptionA_t entry = nullptr;
    std::memcpy(&entry, &address, sizeof entry);
    return entry;
  }();
  if (setOption) setOption(nullptr, INTERNET_OPTION_END_BROWSER_SESSION, nullptr, 0);
}

}  // namespace vq::wine_test
