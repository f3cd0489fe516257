/*
 * Writes a body to its destination and settles what remains of it. Open chooses between writing
 * directly and writing to a temporary file, and an empty temporary_ marks the direct case from
 * then on. After the Write calls, Commit, KeepPart or Discard ends the work; each closes the
 * stream first and then clears temporary_, so the Discard in the destructor finds nothing more to
 * do.
 */
#include "app/cli/body_file.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "app/cli/body_file_system.h"
#include "app/cli/fetch_files.h"

namespace vq::cli {

using body_file::Kind;

std::unique_ptr<BodyFile> BodyFile::Open(const std::string& name, std::string& error) {
  if (name == "-") {
    UseBinaryStandardStreams();
    return std::unique_ptr<BodyFile>(new BodyFile(name, {}, stdout));
  }
  if (body_file::KindOf(name) == Kind::kOther) {
    std::FILE* file = OpenNativeFile(name, "wb");
    if (file == nullptr) {
      error = std::strerror(errno);
      return nullptr;
    }
    return std::unique_ptr<BodyFile>(new BodyFile(name, {}, file));
  }
  std::string temporary;
  std::FILE* file = body_file::CreateBeside(name, temporary, error);
  if (file == nullptr) return nullptr;
  return std::unique_ptr<BodyFile>(new BodyFile(name, std::move(temporary), file));
}

BodyFile::BodyFile(std::string name, std::string temporary, std::FILE* file)
    : name_(std::move(name)), temporary_(std::move(temporary)), file_(file) {}

BodyFile::~BodyFile() { Discard(); }

bool BodyFile::Write(std::string_view bytes) {
  // An empty view may hold a null pointer, so it succeeds without reaching fwrite.
  return file_ != nullptr &&
         (bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size());
}

bool BodyFile::Close() {
  if (file_ == nullptr) return false;
  // The error flag has to be read before fclose, which ends the stream's life. Standard output is
  // flushed but left open, as it belongs to the whole process.
  bool ok = std::fflush(file_) == 0 && std::ferror(file_) == 0;
  if (file_ != stdout) ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  return ok;
}

bool BodyFile::Commit(bool replace, std::string& error) {
  const bool closed = Close();
  if (!closed) error = "writing failed";
  if (temporary_.empty()) return closed;
  // A failed close stops the move, so a file with lost bytes does not take the name.
  const bool moved = closed && body_file::Move(temporary_, name_, replace, error);
  if (!moved) body_file::Remove(temporary_);
  temporary_.clear();
  return moved;
}

std::string BodyFile::KeepPart() {
  // The result is ignored because the part is incomplete anyway; the call is needed to flush and
  // release the file before it is renamed.
  Close();
  if (temporary_.empty()) return {};
  std::string part = name_ + ".part";
  std::string ignored;
  if (!body_file::Move(temporary_, part, true, ignored)) {
    body_file::Remove(temporary_);
    part.clear();
  }
  temporary_.clear();
  return part;
}

void BodyFile::Discard() {
  Close();
  if (!temporary_.empty()) body_file::Remove(temporary_);
  temporary_.clear();
}

// A name that cannot be examined counts as existing too, since KindOf reports it as kOther.
bool FileExists(const std::string& name) { return body_file::KindOf(name) != Kind::kMissing; }

}  // namespace vq::cli
