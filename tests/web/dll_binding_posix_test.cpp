// SPDX-License-Identifier: MIT
// On Linux the WinINet names bind to the libcurl layer.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/web/recording_wininet.h"
#include "web/curl/curl_layer.h"
#include "web/dll_binding.h"
#include "web/wininet_entries.h"

namespace vq {
namespace {

template <typename Function>
void* Address(Function* function) {
  void* address = nullptr;
  std::memcpy(&address, &function, sizeof address);
  return address;
}

TEST(DllBindingPosix, WinInetNamesResolveToTheLayer) {
  struct Case {
    const char* library;
    const char* entry;
    void* expected;
  };
  const Case cases[] = {
      {"wininet.dll", "InternetOpenA", Address(&curl_layer::InternetOpenA)},
      {"wininet.dll", "InternetConnectA", Address(&curl_layer::InternetConnectA)},
      {"wininet.dll", "HttpOpenRequestA", Address(&curl_layer::HttpOpenRequestA)},
      {"wininet.dll", "HttpSendRequestA", Address(&curl_layer::HttpSendRequestA)},
      {"wininet.dll", "InternetReadFile", Address(&curl_layer::InternetReadFile)},
      {"wininet.dll", "HttpQueryInfoA", Address(&curl_layer::HttpQueryInfoA)},
      {"wininet.dll", "InternetCloseHandle", Address(&curl_layer::InternetCloseHandle)},
      {"WININET.DLL", "InternetOpenA", Address(&curl_layer::InternetOpenA)},
      {"kernel32.dll", "GetLastError", Address(&curl_layer::GetLastError)},
      {"wininet.dll", "internetopena", nullptr},  // entry names are exact
      {"wininet.dll", "InternetOpenW", nullptr},
      {"wininet.dll", "GetLastError", nullptr},
      {"wininet", "InternetOpenA", nullptr},
      {"kernel32.dll", "InternetOpenA", nullptr},
      {nullptr, "InternetOpenA", nullptr},
      {"wininet.dll", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.library ? c.library : "(null)") + " " +
                 (c.entry ? c.entry : "(null)"));
    EXPECT_EQ(DllBinding(c.library, c.entry), c.expected);
  }
}

TEST(DllBindingPosix, AnInstalledTableGivesWayToThePlatformsAgain) {
  EXPECT_EQ(&ActiveWinInetEntries(), &PlatformWinInetEntries());
  {
    recording::RecordingWinInet outer;
    const WinInetEntries* fake = &ActiveWinInetEntries();
    EXPECT_NE(fake, &PlatformWinInetEntries());
    {
      const ScopedWinInetEntries inner(PlatformWinInetEntries());
      EXPECT_EQ(&ActiveWinInetEntries(), &PlatformWinInetEntries());
    }
    EXPECT_EQ(&ActiveWinInetEntries(), fake);
  }
  EXPECT_EQ(&ActiveWinInetEntries(), &PlatformWinInetEntries());
}

}  // namespace
}  // namespace vq
