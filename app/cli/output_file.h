#pragma once
// File access for the fetch command. Names arrive in the platform's native form; "-" is
// standard input or output.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "text/byte_buffer.h"

namespace vq::cli {

// The whole content of the file, or nullopt with error set to a short reason.
std::optional<ByteBuffer> ReadWholeFile(const std::string& name, std::string& error);
// Standard input and output carry bytes unchanged.
void UseBinaryStandardStreams();
// fopen for a native name (UTF-8 on Windows).
std::FILE* OpenNativeFile(const std::string& name, const char* mode);
// Whether standard error is a terminal.
bool StandardErrorIsTerminal();
// The width of the terminal that the stream is; nullopt when it is none.
std::optional<std::size_t> TerminalColumns(std::FILE* stream);

// Where fetch writes its output. Standard output and anything that is not a regular file are
// written directly; a regular file (or a name that does not exist yet) is written through a
// temporary file beside it that takes its place only on Commit, so it is never half-written.
class OutputFile {
 public:
  // Opens the target; null with error set when it cannot be opened.
  static std::unique_ptr<OutputFile> Open(const std::string& name, std::string& error);
  // Removes a temporary file that was neither committed nor kept.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  std::FILE* Stream() const { return stream_; }
  // Flushes and closes; the temporary file then takes the target's name, replacing a file of
  // that name only when replace is set. False with error set when a write or the move failed
  // (alreadyTaken set when a file of that name stood in the way).
  bool Commit(std::string& error, bool replace = true, bool* alreadyTaken = nullptr);
  // Flushes and closes; the temporary file is kept as "NAME.part" (or under its own name when
  // that cannot be made). Returns the kept name, or empty when the output was written directly
  // (nothing to keep apart).
  std::string KeepPart(std::string& error);

 private:
  OutputFile(std::string name, std::string temporary, std::FILE* stream);
  bool Close(std::string& error);

  std::string name_;
  std::string temporary_;  // empty: written directly
  std::FILE* stream_;
};

namespace platform {
// True when name is a regular file or does not exist (the cases written through a temporary).
bool IsRegularOrAbsent(const std::string& name);
// Creates a new file beside name with a unique name; null with error set on failure.
std::FILE* CreateBeside(const std::string& name, std::string& temporary, std::string& error);
// Moves from over to, replacing to when it exists.
bool MoveOver(const std::string& from, const std::string& to, std::string& error);
// Moves from to to unless to exists, in one step where the file system allows; false with
// alreadyTaken set when it does.
bool MoveIfFree(const std::string& from, const std::string& to, std::string& error,
                bool& alreadyTaken);
void RemoveFile(const std::string& name);
}  // namespace platform

}  // namespace vq::cli
