#include "app/cli/fetch_files.h"

#include <cerrno>
#include <cstring>

namespace vq::cli {

std::optional<ByteBuffer> ReadWholeFile(const std::string& name, std::string& error) {
  std::FILE* file = name == "-" ? stdin : OpenNativeFile(name, "rb");
  if (file == nullptr) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  ByteBuffer content;
  char chunk[65536];
  std::size_t count = 0;
  while ((count = std::fread(chunk, 1, sizeof chunk, file)) > 0) content.Append(chunk, count);
  const bool failed = std::ferror(file) != 0;
  if (failed) error = std::strerror(errno);
  if (file != stdin) std::fclose(file);
  if (failed) return std::nullopt;
  return content;
}

std::FILE* OpenForWriting(const std::string& name, std::string& error) {
  if (name == "-") return stdout;
  std::FILE* file = OpenNativeFile(name, "wb");
  if (file == nullptr) error = std::strerror(errno);
  return file;
}

}  // namespace vq::cli
