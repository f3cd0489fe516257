/*
 * Gives BodyFile its file operations through POSIX calls. CreateBeside makes the temporary file in
 * the target's own folder, so that Move can later link or rename it within one file system. KindOf
 * serves callers and also Move, which asks it about the target when a hard link cannot be made.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/cli/body_file_system.h"

namespace vq::cli::body_file {

Kind KindOf(const std::string& name) {
  struct stat status {};
  // Only ENOENT means missing; a failure such as a forbidden folder gives kOther. stat follows
  // symbolic links, so a link to a device counts as the device.
  if (stat(name.c_str(), &status) != 0) return errno == ENOENT ? Kind::kMissing : Kind::kOther;
  return S_ISREG(status.st_mode) ? Kind::kRegular : Kind::kOther;
}

std::FILE* CreateBeside(const std::string& name, std::string& created, std::string& error) {
  const std::size_t slash = name.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : name.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  // "out/a.html" becomes "out/.a.html.XXXXXX", and mkstemp replaces the X's in place with a name
  // not yet in use.
  std::string pattern = folder + "." + base + ".XXXXXX";
  const int fd = mkstemp(pattern.data());
  if (fd < 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  // The finished file gets the mode a plain create would give it, or the one it replaces.
  struct stat existing {};
  mode_t mode = 0;
  if (stat(name.c_str(), &existing) == 0) {
    mode = existing.st_mode & 07777;
  } else {
    // umask can be read only by setting it, so it is put back at once. A mask of 022 gives mode
    // 0644.
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  // mkstemp creates the file for its owner alone, so the mode has to be set explicitly.
  fchmod(fd, mode);
  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    error = std::strerror(errno);
    // A failed fdopen does not take over the descriptor, so it is closed here and the empty file
    // removed.
    close(fd);
    unlink(pattern.c_str());
    return nullptr;
  }
  created = pattern;
  return file;
}

bool Move(const std::string& from, const std::string& to, bool replace, std::string& error) {
  if (!replace) {
    // A hard link never takes a name that is in use.
    if (link(from.c_str(), to.c_str()) == 0) {
      unlink(from.c_str());
      return true;
    }
    if (errno == EEXIST) {
      error = "it exists";
      return false;
    }
    // link can also fail for other reasons, such as a file system without hard links. The name is
    // then looked up first, because rename would replace an existing file without complaint.
    if (KindOf(to) != Kind::kMissing) {
      error = "it exists";
      return false;
    }
  }
  if (rename(from.c_str(), to.c_str()) != 0) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

void Remove(const std::string& name) { unlink(name.c_str()); }

}  // namespace vq::cli::body_file
