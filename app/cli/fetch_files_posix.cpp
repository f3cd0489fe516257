#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/cli/fetch_files.h"

namespace vq::cli {

std::FILE* OpenNativeFile(const std::string& name, const char* mode) {
  return std::fopen(name.c_str(), mode);
}

void UseBinaryStandardStreams() {}

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

namespace platform {

bool IsRegularOrAbsent(const std::string& name) {
  struct stat info {};
  // A symbolic link counts as what it is, not as what it points to: it is written through.
  if (lstat(name.c_str(), &info) != 0) return errno == ENOENT;
  return S_ISREG(info.st_mode);
}

std::FILE* CreateBeside(const std::string& name, std::string& temporary, std::string& error) {
  std::vector<char> pattern(name.begin(), name.end());
  for (const char c : std::string_view(".vq-XXXXXX")) pattern.push_back(c);
  pattern.push_back('\0');
  const int fd = mkstemp(pattern.data());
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

void RemoveFile(const std::string& name) { unlink(name.c_str()); }

}  // namespace platform
}  // namespace vq::cli
