// SPDX-License-Identifier: MIT
// DllBinding on Windows: the real wininet.dll, bound by name on first use.
#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <cstring>
#include <thread>
#include <vector>

#include "web/dll_binding.h"

namespace vq {
namespace {

void* Address(FARPROC proc) {
  void* address = nullptr;
  std::memcpy(&address, &proc, sizeof address);
  return address;
}

TEST(DllBindingWin32, BindsEachWinInetEntryOfTheSystemLibrary) {
  for (const char* entry :
       {"InternetOpenA", "InternetConnectA", "HttpOpenRequestA", "HttpSendRequestA",
        "InternetReadFile", "HttpQueryInfoA", "InternetCloseHandle"}) {
    SCOPED_TRACE(entry);
    void* const bound = DllBinding("wininet.dll", entry);
    ASSERT_NE(bound, nullptr);
    // The binding loaded the library; it is the one in the system folder.
    const HMODULE module = GetModuleHandleA("wininet.dll");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(bound, Address(GetProcAddress(module, entry)));
    EXPECT_EQ(DllBinding("wininet.dll", entry), bound) << "a second use gives the same entry";
  }
  std::array<char, MAX_PATH> loaded{};
  std::array<char, MAX_PATH> system{};
  ASSERT_GT(GetModuleFileNameA(GetModuleHandleA("wininet.dll"), loaded.data(), MAX_PATH), 0u);
  ASSERT_GT(GetSystemDirectoryA(system.data(), MAX_PATH), 0u);
  EXPECT_EQ(_strnicmp(loaded.data(), system.data(), std::strlen(system.data())), 0)
      << loaded.data() << " is not in " << system.data();
}

TEST(DllBindingWin32, UnknownNamesGiveNull) {
  EXPECT_EQ(DllBinding("wininet.dll", "NoSuchEntryAnywhere"), nullptr);
  EXPECT_EQ(DllBinding("no-such-library-vq.dll", "InternetOpenA"), nullptr);
  EXPECT_EQ(DllBinding("no-such-library-vq.dll", "InternetOpenA"), nullptr);
  EXPECT_EQ(DllBinding(nullptr, "InternetOpenA"), nullptr);
  EXPECT_EQ(DllBinding("wininet.dll", nullptr), nullptr);
}

TEST(DllBindingWin32, ConcurrentFirstUsesAgree) {
  // An entry no other test has bound yet, reached from many threads at once.
  constexpr int kThreads = 16;
  std::vector<void*> seen(kThreads, nullptr);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&seen, i] {
      seen[static_cast<std::size_t>(i)] = DllBinding("wininet.dll", "InternetQueryOptionA");
    });
  }
  for (auto& thread : threads) thread.join();
  ASSERT_NE(seen[0], nullptr);
  for (void* address : seen) EXPECT_EQ(address, seen[0]);
}

}  // namespace
}  // namespace vq
