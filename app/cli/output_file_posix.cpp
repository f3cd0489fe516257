// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/message.h"
#include "app/cli/output_file.h"
#include "app/gbk_convert.h"

namespace vq::cli {

// POSIX takes names as plain bytes, so the name goes to fopen unconverted.
std::FILE* OpenNativeFile(const std::string& name, const char* mode) {
  return std::fopen(name.c_str(), mode);
}

// POSIX streams have no text mode, so there is nothing to switch.
void UseBinaryStandardStreams() {}

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }
bool StandardOutputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

std::optional<std::size_t> TerminalColumns(std::FILE* stream) {
  winsize size{};
  // The call fails on a stream that is no terminal. A terminal that does not know its size reports
  // 0 columns, which counts as no width rather than a width of zero.
  if (ioctl(fileno(stream), TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return std::nullopt;
  return size.ws_col;
}

namespace platform {
namespace {

// The program's own reason in the locale's encoding, as strerror's are.
std::string Reason(const char* english) { return Utf8ToLocale(Tr(english)); }

}  // namespace

bool NameExists(const std::string& name) {
  struct stat info {};
  // Only ENOENT means the name is free. After another error, such as a folder that may not be
  // searched, the name counts as taken.
  return lstat(name.c_str(), &info) == 0 || errno != ENOENT;
}

FileKind KindOf(const std::string& name) {
  struct stat info {};
  if (stat(name.c_str(), &info) != 0)
    return errno == ENOENT ? FileKind::kAbsent : FileKind::kUnknown;
  return S_ISREG(info.st_mode) ? FileKind::kRegular : FileKind::kOther;
}

std::optional<std::uint64_t> RegularFileSize(const std::string& name) {
  struct stat info {};
  if (stat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(info.st_size);
}

// Reads one link per round until it reaches a name that is no link. After 40 links it gives up
// with ELOOP, which also ends a circle of links.
std::optional<std::string> LinkTarget(const std::string& name, std::string& error) {
  std::string current = name;
  // Relative links stay relative, so that the names in messages are the ones the user knows.
  for (int hop = 0; hop < 40; ++hop) {
    struct stat info {};
    if (lstat(current.c_str(), &info) != 0) {
      // At hop 0 a missing name is simply a file yet to be made; later it is the dead end of a
      // link. After other errors the name is returned, and opening it reports the trouble.
      if (hop == 0 || errno != ENOENT) return current;
      error = Reason(TrMark("a symbolic link to nothing"));
      return std::nullopt;
    }
    if (!S_ISLNK(info.st_mode)) return current;
    // readlink cuts silently and adds no terminator, so the buffer is larger than the length lstat
    // gave. A text of 10 gets 12 bytes; if all 12 are filled, the link has grown since and the
    // text may be cut.
    std::vector<char> text(static_cast<std::size_t>(info.st_size) + 2);
    const ssize_t length = readlink(current.c_str(), text.data(), text.size());
    if (length < 0 || static_cast<std::size_t>(length) >= text.size()) {
      error = std::strerror(length < 0 ? errno : ENAMETOOLONG);
      return std::nullopt;
    }
    const std::string next(text.data(), static_cast<std::size_t>(length));
    const std::size_t slash = current.rfind('/');
    // A relative text counts from the link's own folder: "d/a" holding "b" gives "d/b", while
    // "/x/b" replaces the name whole.
    current = next.front() == '/' || slash == std::string::npos
                  ? next
                  : current.substr(0, slash + 1) + next;
  }
  error = std::strerror(ELOOP);
  return std::nullopt;
}

// The order is open, lock, check, set the mode, cut, position. Each failure after the open closes
// the descriptor, and file is set only on success.
LockedFile::Open LockedFile::Create(const std::string& name, std::uint64_t keep, std::uint32_t mode,
                                    std::unique_ptr<LockedFile>& file, std::string& error) {
  // Never truncated before the lock is held: it may be another process's download.
  const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) {
    error = std::strerror(errno);
    return errno == ENAMETOOLONG ? Open::kTooLong : Open::kFailed;
  }
  // LOCK_NB refuses at once instead of waiting for the other run to end. The error is saved
  // because close may change errno.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int lockError = errno;
    close(fd);
    if (lockError == EWOULDBLOCK) return Open::kBusy;
    error = std::strerror(lockError);
    return Open::kFailed;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    error = Reason(TrMark("not a regular file"));
    close(fd);
    return Open::kFailed;
  }
  // The umask has narrowed the mode given to open, and an existing part keeps its older one, so
  // the wanted bits are set explicitly.
  if (mode != 0) fchmod(fd, mode);
  // Cut only what is past the bytes to keep: ext4 writes a file truncated to nothing out to disk
  // when it is closed, which held a 1 GiB download for a third of a second at its end.
  const bool longer = static_cast<std::uint64_t>(info.st_size) > keep;
  // With keep 60, a part of 100 bytes is cut to 60, one of 60 is left as it is, and one of 40 is
  // refused: writing from offset 60 would leave a gap of zeros in the body.
  if (static_cast<std::uint64_t>(info.st_size) < keep ||
      (longer && ftruncate(fd, static_cast<off_t>(keep)) != 0) ||
      lseek(fd, static_cast<off_t>(keep), SEEK_SET) < 0) {
    error = static_cast<std::uint64_t>(info.st_size) < keep
                ? Reason(TrMark("shorter than the bytes to keep"))
                : std::strerror(errno);
    close(fd);
    return Open::kFailed;
  }
  file.reset(new LockedFile(fd));
  return Open::kOk;
}

std::unique_ptr<LockedFile> LockedFile::CreateUnique(const std::string& prefix, std::string& name,
                                                     std::string& error) {
  // mkostemp writes the chosen name into its argument, so it needs a writable, terminated copy:
  // "d/.vq-" becomes "d/.vq-XXXXXX", and the six X are replaced.
  std::vector<char> pattern(prefix.begin(), prefix.end());
  for (const char c : std::string_view("XXXXXX")) pattern.push_back(c);
  pattern.push_back('\0');
  const int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  flock(fd, LOCK_EX | LOCK_NB);
  // mkstemp gives 0600; a plain creation's mode instead.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  name = pattern.data();
  return std::unique_ptr<LockedFile>(new LockedFile(fd));
}

// A late write failure is lost here, which is why Commit calls Close itself; Close does nothing
// the second time.
LockedFile::~LockedFile() {
  std::string ignored;
  Close(ignored);
}

bool LockedFile::Write(std::string_view bytes, std::size_t& written, std::string& error) {
  written = 0;
  while (written < bytes.size()) {
    // write may take fewer bytes than asked, so each round goes on from what went out. On failure,
    // written still tells how many bytes are in the file.
    const ssize_t count =
        write(static_cast<int>(handle_), bytes.data() + written, bytes.size() - written);
    if (count > 0) {
      written += static_cast<std::size_t>(count);
    } else if (count < 0 && errno == EINTR) {
      continue;
    } else {
      // A return of 0 sets no errno; it is reported as a full disk, so the loop ends with a reason
      // instead of spinning.
      error = std::strerror(count < 0 ? errno : ENOSPC);
      return false;
    }
  }
  return true;
}

bool LockedFile::Close(std::string& error) {
  if (handle_ < 0) return true;
  const int result = close(static_cast<int>(handle_));
  // Marked closed whatever close returned: Linux frees the descriptor even on EINTR, and a second
  // close could hit a file opened since under the same number.
  handle_ = -1;
  if (result == 0 || errno == EINTR) return true;
  error = std::strerror(errno);
  return false;
}

std::FILE* OpenDirect(const std::string& name, std::string& error) {
  std::FILE* stream = std::fopen(name.c_str(), "wb");
  if (stream == nullptr) error = std::strerror(errno);
  return stream;
}

std::uint32_t ModeFor(const std::string& name) {
  struct stat existing {};
  // The mask drops the file type and keeps the permission, setuid, setgid and sticky bits.
  if (stat(name.c_str(), &existing) == 0) return existing.st_mode & 07777;
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

bool MoveOver(const std::string& from, const std::string& to, std::string& error) {
  // rename replaces an existing target in one step, so the name never goes missing in between.
  if (std::rename(from.c_str(), to.c_str()) == 0) return true;
  error = std::strerror(errno);
  return false;
}

bool MoveIfFree(const std::string& from, const std::string& to, std::string& error,
                bool& alreadyTaken) {
  alreadyTaken = false;
  int result = renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
  if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
    // A file system without the no-replace move: a hard link fails on an existing name too.
    result = link(from.c_str(), to.c_str());
    // The link gave the same file a second name. The old one goes only now, so the body has a name
    // at each moment.
    if (result == 0) unlink(from.c_str());
  }
  if (result == 0) return true;
  alreadyTaken = errno == EEXIST;
  error = std::strerror(errno);
  return false;
}

// The result is ignored, as callers remove notes without asking whether one exists.
void RemoveFile(const std::string& name) { unlink(name.c_str()); }

}  // namespace platform
}  // namespace vq::cli
