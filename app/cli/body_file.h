#pragma once
// Where a downloaded body goes. A regular file (or a name that does not exist yet) is written
// through a temporary file beside it, which takes the name only once the body is whole, so an
// existing file is never left half-written; an incomplete body is kept as NAME.part. Anything
// else (a device such as /dev/null, a pipe, a terminal, "-" for standard output) is written
// directly and never replaced. Names are native (UTF-8 on Windows).
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace vq::cli {

class BodyFile {
 public:
  // Null with error set when the file cannot be made.
  static std::unique_ptr<BodyFile> Open(const std::string& name, std::string& error);
  BodyFile(const BodyFile&) = delete;
  BodyFile& operator=(const BodyFile&) = delete;
  // Whatever is still open is removed, as by Discard.
  ~BodyFile();

  bool Write(std::string_view bytes);
  // The body is whole: the temporary file takes the name; without replace, only while nothing
  // holds the name. False with error set otherwise (the temporary file is then removed).
  bool Commit(bool replace, std::string& error);
  // The body is not whole: kept under NAME.part (an older one replaced), whose name comes back;
  // empty when nothing could be kept or the body was written directly.
  std::string KeepPart();
  // Nothing of the body is kept.
  void Discard();

  const std::string& name() const { return name_; }

 private:
  BodyFile(std::string name, std::string temporary, std::FILE* file);
  bool Close();

  std::string name_;
  std::string temporary_;  // empty when written directly
  std::FILE* file_;
};

// Whether a file of that name exists (of any kind).
bool FileExists(const std::string& name);

}  // namespace vq::cli
