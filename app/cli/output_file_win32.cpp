#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "app/cli/output_file.h"
#include "app/gbk_convert_win32.h"

namespace vq::cli {

// Names arrive as UTF-8; the wide function opens any name the file system holds.
std::FILE* OpenNativeFile(const std::string& name, const char* mode) {
  return _wfopen(Utf8ToWide(name).c_str(), Utf8ToWide(mode).c_str());
}

void UseBinaryStandardStreams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
}

bool StandardErrorIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

std::optional<std::size_t> TerminalColumns(std::FILE* stream) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  if (!GetConsoleScreenBufferInfo(handle, &info)) return std::nullopt;
  const int columns = info.srWindow.Right - info.srWindow.Left + 1;
  if (columns <= 0) return std::nullopt;
  return static_cast<std::size_t>(columns);
}

namespace platform {

bool IsRegularOrAbsent(const std::string& name) {
  struct _stat64 info {};
  if (_wstat64(Utf8ToWide(name).c_str(), &info) != 0) return errno == ENOENT;
  return (info.st_mode & _S_IFMT) == _S_IFREG;
}

std::FILE* CreateBeside(const std::string& name, std::string& temporary, std::string& error) {
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const std::string candidate = name + ".vq-" + std::to_string(GetCurrentProcessId()) + "-" +
                                  std::to_string(GetTickCount64() % 100000) + "-" +
                                  std::to_string(attempt);
    // "x": never an existing file.
    std::FILE* stream = OpenNativeFile(candidate, "wbx");
    if (stream != nullptr) {
      temporary = candidate;
      return stream;
    }
    if (errno != EEXIST) {
      error = std::strerror(errno);
      return nullptr;
    }
  }
  error = "no free temporary name";
  return nullptr;
}

bool MoveOver(const std::string& from, const std::string& to, std::string& error) {
  if (MoveFileExW(Utf8ToWide(from).c_str(), Utf8ToWide(to).c_str(), MOVEFILE_REPLACE_EXISTING) !=
      0) {
    return true;
  }
  error = "system error " + std::to_string(GetLastError());
  return false;
}

bool MoveIfFree(const std::string& from, const std::string& to, std::string& error,
                bool& alreadyTaken) {
  alreadyTaken = false;
  // Without MOVEFILE_REPLACE_EXISTING the move fails on an existing name.
  if (MoveFileExW(Utf8ToWide(from).c_str(), Utf8ToWide(to).c_str(), 0) != 0) return true;
  const DWORD code = GetLastError();
  alreadyTaken = code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS;
  error = "system error " + std::to_string(code);
  return false;
}

void RemoveFile(const std::string& name) { DeleteFileW(Utf8ToWide(name).c_str()); }

}  // namespace platform
}  // namespace vq::cli
