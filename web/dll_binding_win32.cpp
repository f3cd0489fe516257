// SPDX-License-Identifier: MIT
#include <windows.h>

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "web/dll_binding.h"

namespace vq {
namespace {

// A library named without a path is looked for in the system folder only, so that a DLL of the
// same name placed next to the program (a download folder, say) is never the one loaded.
HMODULE LoadByName(const char* library) {
  if (HMODULE module = LoadLibraryExA(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {
    return module;
  }
  // Systems without the restricted search reject the flag itself; they load the usual way.
  if (GetLastError() == ERROR_INVALID_PARAMETER) return LoadLibraryA(library);
  return nullptr;
}

struct Bindings {
  std::mutex mutex;
  std::map<std::string, HMODULE> libraries;  // loaded once and kept for the process
  std::map<std::pair<std::string, std::string>, void*> entries;
};

Bindings& TheBindings() {
  static Bindings bindings;
  return bindings;
}

}  // namespace

void* DllBinding(const char* library, const char* entry) {
  if (library == nullptr || entry == nullptr) return nullptr;
  Bindings& bindings = TheBindings();
  const std::lock_guard<std::mutex> lock(bindings.mutex);
  auto key = std::make_pair(std::string(library), std::string(entry));
  if (const auto found = bindings.entries.find(key); found != bindings.entries.end()) {
    return found->second;
  }
  auto [slot, inserted] = bindings.libraries.try_emplace(key.first, nullptr);
  if (inserted) slot->second = LoadByName(library);
  void* address = nullptr;
  if (slot->second != nullptr) {
    // FARPROC to an untyped address; the caller turns it into the entry's declared type.
    const FARPROC proc = GetProcAddress(slot->second, entry);
    static_assert(sizeof proc == sizeof address);
    std::memcpy(&address, &proc, sizeof address);
  }
  // A failed lookup is remembered too: the answer for a name never changes within a process.
  bindings.entries.emplace(std::move(key), address);
  return address;
}

}  // namespace vq
