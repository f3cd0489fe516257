// SPDX-License-Identifier: MIT
#include <cstddef>
#include <cstring>
#include <iterator>
#include <string_view>

#include "text/ascii_case.h"
#include "web/curl/curl_layer.h"
#include "web/dll_binding.h"

namespace vq {
namespace {

template <typename Function>
void* EntryAddress(Function* function) {
  void* address = nullptr;
  static_assert(sizeof address == sizeof function);
  std::memcpy(&address, &function, sizeof address);
  return address;
}

struct NamedEntry {
  std::string_view library;
  std::string_view entry;
  void* address;
};

// The entries the web access binds, answered by the libcurl layer under their own names.
const NamedEntry* Entries(std::size_t& count) {
  namespace layer = curl_layer;
  static const NamedEntry entries[] = {
      {"wininet.dll", "InternetOpenA", EntryAddress(&layer::InternetOpenA)},
      {"wininet.dll", "InternetConnectA", EntryAddress(&layer::InternetConnectA)},
      {"wininet.dll", "HttpOpenRequestA", EntryAddress(&layer::HttpOpenRequestA)},
      {"wininet.dll", "HttpSendRequestA", EntryAddress(&layer::HttpSendRequestA)},
      {"wininet.dll", "InternetReadFile", EntryAddress(&layer::InternetReadFile)},
      {"wininet.dll", "HttpQueryInfoA", EntryAddress(&layer::HttpQueryInfoA)},
      {"wininet.dll", "InternetCloseHandle", EntryAddress(&layer::InternetCloseHandle)},
      {"wininet.dll", "InternetQueryOptionA", EntryAddress(&layer::InternetQueryOptionA)},
      {"wininet.dll", "InternetSetOptionA", EntryAddress(&layer::InternetSetOptionA)},
      {"kernel32.dll", "GetLastError", EntryAddress(&layer::GetLastError)},
  };
  count = std::size(entries);
  return entries;
}

}  // namespace

void* DllBinding(const char* library, const char* entry) {
  if (library == nullptr || entry == nullptr) return nullptr;
  std::size_t count = 0;
  const NamedEntry* entries = Entries(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Library names compare as Windows compares them: without regard to ASCII case.
    if (EqualsIgnoringAsciiCase(entries[i].library, library) && entries[i].entry == entry) {
      return entries[i].address;
    }
  }
  return nullptr;
}

}  // namespace vq
