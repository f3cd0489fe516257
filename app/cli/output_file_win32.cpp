// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "app/cli/message.h"
#include "app/cli/output_file.h"
#include "app/gbk_convert_win32.h"

namespace vq::cli {
namespace {

// The system's own words for an error code, as UTF-8.
std::string SystemWords(DWORD code) {
  wchar_t* text = nullptr;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the function stores the address of a buffer of its own in
  // text, hence the cast. IGNORE_INSERTS leaves placeholders in the system's messages alone, as
  // there are no arguments for them.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  // The words are copied before LocalFree gives the buffer back. A code without a message has
  // length 0 and ends as "system error N" below.
  std::wstring words = length != 0 ? std::wstring(text, length) : std::wstring();
  if (text != nullptr) LocalFree(text);
  // The words go inside a sentence of ours ("...: WORDS; N bytes kept"): no full stop of their
  // own, the Chinese one (U+3002) included.
  while (!words.empty() && (words.back() == L'\r' || words.back() == L'\n' ||
                            words.back() == L'.' || words.back() == L'\x3002'))
    words.pop_back();
  if (words.empty()) return "system error " + std::to_string(code);
  return WideToUtf8(words);
}

// LockedFile stores its handle as an integer so that the header, shared with the POSIX side, needs
// no windows.h.
HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

// Names arrive as UTF-8; the wide function opens any name the file system holds.
std::FILE* OpenNativeFile(const std::string& name, const char* mode) {
  return _wfopen(Utf8ToWide(name).c_str(), Utf8ToWide(mode).c_str());
}

// In text mode the C runtime would write "\n" as "\r\n" and, on input, drop the "\r" again and
// take a Ctrl-Z as the end, which would change a body's bytes.
void UseBinaryStandardStreams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
}

bool StandardErrorIsTerminal() { return _isatty(_fileno(stderr)) != 0; }
bool StandardOutputIsTerminal() { return _isatty(_fileno(stdout)) != 0; }

std::optional<std::size_t> TerminalColumns(std::FILE* stream) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  // Fails for a stream that is redirected to a file or pipe, as it has no console buffer.
  if (!GetConsoleScreenBufferInfo(handle, &info)) return std::nullopt;
  // The visible window counts, not the buffer, which may be wider. Both edges are inclusive: Left
  // 0 and Right 119 make 120 columns.
  const int columns = info.srWindow.Right - info.srWindow.Left + 1;
  if (columns <= 0) return std::nullopt;
  return static_cast<std::size_t>(columns);
}

namespace platform {

bool NameExists(const std::string& name) {
  if (GetFileAttributesW(Utf8ToWide(name).c_str()) != INVALID_FILE_ATTRIBUTES) return true;
  const DWORD code = GetLastError();
  // A missing file or a missing folder on the way means the name is free. After another error,
  // such as a denied access, the name counts as taken.
  return code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND;
}

FileKind KindOf(const std::string& name) {
  struct _stat64 info {};
  if (_wstat64(Utf8ToWide(name).c_str(), &info) != 0) {
    // Only ENOENT counts as absent. OutputFile::Open treats kUnknown like a regular file's name
    // and goes on to the part.
    return errno == ENOENT ? FileKind::kAbsent : FileKind::kUnknown;
  }
  return (info.st_mode & _S_IFMT) == _S_IFREG ? FileKind::kRegular : FileKind::kOther;
}

std::optional<std::uint64_t> RegularFileSize(const std::string& name) {
  struct _stat64 info {};
  if (_wstat64(Utf8ToWide(name).c_str(), &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG) {
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(info.st_size);
}

// A link is replaced as a whole here: MoveFileEx puts the file in the link's place.
std::optional<std::string> LinkTarget(const std::string& name, std::string&) { return name; }

// Opens or creates the file, then sets its length to keep. The mode is ignored, matching ModeFor's
// 0 here. Once the handle is open, a failure closes it, and file is set only on success.
LockedFile::Open LockedFile::Create(const std::string& name, std::uint64_t keep, std::uint32_t,
                                    std::unique_ptr<LockedFile>& file, std::string& error) {
  // Sharing no writing: a second writer's open fails while this handle is open.
  HANDLE handle = CreateFileW(Utf8ToWide(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    error = SystemWords(code);
    // A sharing violation is how another run's open handle shows itself, so it becomes kBusy and
    // not a plain failure.
    if (code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION) return Open::kBusy;
    return code == ERROR_FILENAME_EXCED_RANGE ? Open::kTooLong : Open::kFailed;
  }
  LARGE_INTEGER size{};
  LARGE_INTEGER at{};
  // SetEndOfFile cuts at the file pointer, so the pointer must be moved first; writes then go on
  // from the same place. With keep 60, a file of 100 bytes ends at 60, while one of 40 is refused
  // before anything is moved, as it would otherwise be extended.
  at.QuadPart = static_cast<LONGLONG>(keep);
  if (!GetFileSizeEx(handle, &size) || static_cast<std::uint64_t>(size.QuadPart) < keep ||
      !SetFilePointerEx(handle, at, nullptr, FILE_BEGIN) || !SetEndOfFile(handle)) {
    // The program's own reasons are UTF-8, this platform's multibyte side, like SystemWords.
    error = static_cast<std::uint64_t>(size.QuadPart) < keep ? Tr("shorter than the bytes to keep")
                                                             : SystemWords(GetLastError());
    CloseHandle(handle);
    return Open::kFailed;
  }
  file.reset(new LockedFile(reinterpret_cast<std::intptr_t>(handle)));
  return Open::kOk;
}

std::unique_ptr<LockedFile> LockedFile::CreateUnique(const std::string& prefix, std::string& name,
                                                     std::string& error) {
  // Each round tries another name, and CREATE_NEW makes the check and the creation one step, so an
  // existing file is never opened. Only "exists already" leads to another round; other errors
  // would come back each time and end the search at once.
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    // With the prefix "d/.vq-", process 4120 and a tick count of 98765432, the first name is
    // "d/.vq-4120-65432-0" and the next ends in "-1".
    const std::string candidate = prefix + std::to_string(GetCurrentProcessId()) + "-" +
                                  std::to_string(GetTickCount64() % 100000) + "-" +
                                  std::to_string(attempt);
    HANDLE handle = CreateFileW(Utf8ToWide(candidate).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      name = candidate;
      return std::unique_ptr<LockedFile>(new LockedFile(reinterpret_cast<std::intptr_t>(handle)));
    }
    if (GetLastError() != ERROR_FILE_EXISTS) {
      error = SystemWords(GetLastError());
      return nullptr;
    }
  }
  error = Tr("no free temporary name");
  return nullptr;
}

// Covers a file that nobody closed. The error is dropped here, so whoever needs to know of it must
// call Close first.
LockedFile::~LockedFile() {
  std::string ignored;
  Close(ignored);
}

bool LockedFile::Write(std::string_view bytes, std::size_t& written, std::string& error) {
  written = 0;
  while (written < bytes.size()) {
    DWORD count = 0;
    // WriteFile takes a 32-bit count, so a block goes out in pieces of at most 1 GiB (1 << 30
    // bytes): 2.5 GiB need at least three calls.
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, 1 << 30));
    if (!WriteFile(AsHandle(handle_), bytes.data() + written, wanted, &count, nullptr) ||
        count == 0) {
      error = SystemWords(count == 0 && GetLastError() == 0 ? ERROR_DISK_FULL : GetLastError());
      return false;
    }
    // Added after each piece, so on a later failure written still tells what the earlier pieces
    // put into the file.
    written += count;
  }
  return true;
}

bool LockedFile::Close(std::string& error) {
  // -1 is INVALID_HANDLE_VALUE as an integer and marks a closed file, which makes a second Close
  // harmless. The test is for -1 alone, not for negative values as on the POSIX side.
  if (handle_ == -1) return true;
  const BOOL closed = CloseHandle(AsHandle(handle_));
  // Reset even when closing failed, so the destructor does not try the same handle again.
  handle_ = -1;
  if (closed) return true;
  error = SystemWords(GetLastError());
  return false;
}

std::FILE* OpenDirect(const std::string& name, std::string& error) {
  std::FILE* stream = OpenNativeFile(name, "wb");
  // The C runtime opened the stream, so its reason is in errno and not in GetLastError.
  if (stream == nullptr) error = std::strerror(errno);
  return stream;
}

// 0 stands for a plain creation's mode; there are no POSIX mode bits to carry over to the part.
std::uint32_t ModeFor(const std::string&) { return 0; }

bool MoveOver(const std::string& from, const std::string& to, std::string& error) {
  // Without MOVEFILE_COPY_ALLOWED a move to another volume fails instead of turning into a copy.
  // The part lies in the target's folder, so a plain rename is enough.
  if (MoveFileExW(Utf8ToWide(from).c_str(), Utf8ToWide(to).c_str(), MOVEFILE_REPLACE_EXISTING) !=
      0) {
    return true;
  }
  error = SystemWords(GetLastError());
  return false;
}

bool MoveIfFree(const std::string& from, const std::string& to, std::string& error,
                bool& alreadyTaken) {
  alreadyTaken = false;
  // Without MOVEFILE_REPLACE_EXISTING the move fails on an existing name.
  if (MoveFileExW(Utf8ToWide(from).c_str(), Utf8ToWide(to).c_str(), 0) != 0) return true;
  // Read at once and kept, since it is needed twice and later system calls may overwrite it.
  const DWORD code = GetLastError();
  // Only these two codes mean that the target stands in the way; Commit then tells the user about
  // replacing it. After other errors it shows the system's words.
  alreadyTaken = code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS;
  error = SystemWords(code);
  return false;
}

// A failure is ignored: the resume note that callers ask to remove may not exist.
void RemoveFile(const std::string& name) { DeleteFileW(Utf8ToWide(name).c_str()); }

}  // namespace platform
}  // namespace vq::cli
