#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/output_file.h"

namespace vq::cli {

std::FILE* OpenNativeFile(const std::string& name, const char* mode) {
  return std::fopen(name.c_str(), mode);
}

void UseBinaryStandardStreams() {}

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

std::optional<std::size_t> TerminalColumns(std::FILE* stream) {
  winsize size{};
  if (ioctl(fileno(stream), TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return std::nullopt;
  return size.ws_col;
}

namespace platform {

bool IsRegularOrAbsent(const std::string& name) {
  struct stat info {};
  // A symbolic link counts as what it is, not as what it points to: it is written through.
  if (lstat(name.c_str(), &info) != 0) return errno == ENOENT;
  return S_ISREG(info.st_mode);
}

// A unique file made from the pattern's prefix and ".vq-XXXXXX"; -1 with errno on failure.
int MakeTemporary(const std::string& prefix, std::vector<char>& pattern) {
  pattern.assign(prefix.begin(), prefix.end());
  for (const char c : std::string_view(".vq-XXXXXX")) pattern.push_back(c);
  pattern.push_back('\0');
  return mkstemp(pattern.data());
}

std::FILE* CreateBeside(const std::string& name, std::string& temporary, std::string& error) {
  std::vector<char> pattern;
  int fd = MakeTemporary(name, pattern);
  // A name near the length limit leaves no room for the suffix: the folder's own name then.
  if (fd < 0 && errno == ENAMETOOLONG) {
    const std::size_t slash = name.rfind('/');
    fd = MakeTemporary(slash == std::string::npos ? std::string() : name.substr(0, slash + 1),
                       pattern);
  }
  if (fd < 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  // The file ends up with the mode a plain creation would give it, or the mode of the file it
  // replaces.
  struct stat existing {};
  mode_t mode = 0;
  if (stat(name.c_str(), &existing) == 0) {
    mode = existing.st_mode & 07777;
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  fchmod(fd, mode);
  temporary = pattern.data();
  std::FILE* stream = fdopen(fd, "wb");
  if (stream == nullptr) {
    error = std::strerror(errno);
    close(fd);
    unlink(temporary.c_str());
  }
  return stream;
}

bool MoveOver(const std::string& from, const std::string& to, std::string& error) {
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
    if (result == 0) unlink(from.c_str());
  }
  if (result == 0) return true;
  alreadyTaken = errno == EEXIST;
  error = std::strerror(errno);
  return false;
}

void RemoveFile(const std::string& name) { unlink(name.c_str()); }

}  // namespace platform
}  // namespace vq::cli
