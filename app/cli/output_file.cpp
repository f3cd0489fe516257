#include "app/cli/output_file.h"

#include <cerrno>
#include <cstring>
#include <memory>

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

OutputFile::OutputFile(std::string name, std::string temporary, std::FILE* stream)
    : name_(std::move(name)), temporary_(std::move(temporary)), stream_(stream) {}

std::unique_ptr<OutputFile> OutputFile::Open(const std::string& name, std::string& error) {
  if (name == "-") return std::unique_ptr<OutputFile>(new OutputFile(name, "", stdout));
  if (!platform::IsRegularOrAbsent(name)) {
    std::FILE* stream = OpenNativeFile(name, "wb");
    if (stream == nullptr) {
      error = std::strerror(errno);
      return nullptr;
    }
    return std::unique_ptr<OutputFile>(new OutputFile(name, "", stream));
  }
  std::string temporary;
  std::FILE* stream = platform::CreateBeside(name, temporary, error);
  if (stream == nullptr) return nullptr;
  return std::unique_ptr<OutputFile>(new OutputFile(name, temporary, stream));
}

OutputFile::~OutputFile() {
  std::string ignored;
  Close(ignored);
  if (!temporary_.empty()) platform::RemoveFile(temporary_);
}

bool OutputFile::Close(std::string& error) {
  if (stream_ == nullptr) return true;
  bool ok = std::ferror(stream_) == 0;
  ok = std::fflush(stream_) == 0 && ok;
  if (stream_ != stdout) ok = std::fclose(stream_) == 0 && ok;
  stream_ = nullptr;
  if (!ok) error = "writing '" + name_ + "' failed";
  return ok;
}

bool OutputFile::Commit(std::string& error, bool replace, bool* alreadyTaken) {
  if (!Close(error)) return false;
  if (temporary_.empty()) return true;
  bool taken = false;
  const bool moved = replace ? platform::MoveOver(temporary_, name_, error)
                             : platform::MoveIfFree(temporary_, name_, error, taken);
  if (alreadyTaken != nullptr) *alreadyTaken = taken;
  if (moved) temporary_.clear();
  return moved;
}

std::string OutputFile::KeepPart(std::string& error) {
  Close(error);
  if (temporary_.empty()) return {};
  const std::string part = name_ + ".part";
  std::string moveError;
  // The bytes that arrived are kept either way; a name too long for ".part" keeps its own.
  std::string kept = platform::MoveOver(temporary_, part, moveError) ? part : temporary_;
  temporary_.clear();
  return kept;
}

}  // namespace vq::cli
