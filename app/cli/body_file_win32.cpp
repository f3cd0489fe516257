/*
 * Gives BodyFile its file operations through the Windows API, with names converted from UTF-8 to
 * UTF-16 by Wide. CreateBeside opens a new file that nothing else may open meanwhile, and hands it
 * over as a C stream. That stream has to be closed before Move or Remove can act on the name.
 */
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <string>

#include "app/cli/body_file_system.h"

namespace vq::cli::body_file {
namespace {

std::wstring Wide(const std::string& utf8) {
  // The first call only measures, the second fills the string. Empty or unconvertible text gives
  // size 0 and so an empty wide string.
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
  if (size > 0) {
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
  }
  return wide;
}

std::string LastErrorText() { return "error " + std::to_string(GetLastError()); }

}  // namespace

Kind KindOf(const std::string& name) {
  const std::wstring wide = Wide(name);
  // Access 0 asks only for information about the file, and the backup flag is what lets a folder
  // be opened. Sharing everything avoids a clash with a program that has the file open.
  HANDLE handle =
      CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Kind::kMissing
                                                                          : Kind::kOther;
  }
  // Devices such as NUL are not of the disk type, but folders are, so they are ruled out
  // separately by their attributes.
  const bool disk = GetFileType(handle) == FILE_TYPE_DISK;
  CloseHandle(handle);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  const bool folder =
      attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  return disk && !folder ? Kind::kRegular : Kind::kOther;
}

std::FILE* CreateBeside(const std::string& name, std::string& created, std::string& error) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The process id keeps running programs apart and the counter keeps calls within one apart, as
    // in "a.html.1234-0.tmp".
    const std::string candidate = name + "." + std::to_string(GetCurrentProcessId()) + "-" +
                                  std::to_string(counter++) + ".tmp";
    HANDLE handle = CreateFileW(Wide(candidate).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      // CREATE_NEW refuses a name in use, for instance one left by an earlier process with the
      // same id; the next counter value is tried, up to 100 times.
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      error = LastErrorText();
      return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY | _O_WRONLY);
    std::FILE* file = fd < 0 ? nullptr : _fdopen(fd, "wb");
    if (file == nullptr) {
      // Ownership moves from the handle to the descriptor once _open_osfhandle succeeds. From then
      // on _close releases both, and closing the handle as well would release it twice.
      if (fd < 0)
        CloseHandle(handle);
      else
        _close(fd);
      DeleteFileW(Wide(candidate).c_str());
      error = "cannot open the temporary file";
      return nullptr;
    }
    created = candidate;
    return file;
  }
  error = "no free temporary name";
  return nullptr;
}

bool Move(const std::string& from, const std::string& to, bool replace, std::string& error) {
  // Without the replace flag the call itself fails when the name is taken, so no separate check is
  // needed.
  if (MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), replace ? MOVEFILE_REPLACE_EXISTING : 0)) {
    return true;
  }
  const DWORD code = GetLastError();
  // Both codes become the same words that the POSIX Move uses.
  error = code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS ? "it exists" : LastErrorText();
  return false;
}

void Remove(const std::string& name) { DeleteFileW(Wide(name).c_str()); }

}  // namespace vq::cli::body_file
