// SPDX-License-Identifier: MIT
#pragma once
// A platform entry reached by library name and entry name, resolved on first use (once,
// thread-safe). On Windows the library is loaded with LoadLibraryA and the entry found with
// GetProcAddress; on Linux "wininet.dll" names our libcurl layer. Returns null for an entry
// that cannot be resolved.
namespace vq {

void* DllBinding(const char* library, const char* entry);

}  // namespace vq
