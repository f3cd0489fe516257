// SPDX-License-Identifier: MIT
#pragma once
// File access for fetch and get. Names arrive in the platform's native form; "-" is standard
// input or output.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "app/cli/message.h"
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
bool StandardOutputIsTerminal();
// The width of the terminal that the stream is; nullopt when it is none.
std::optional<std::size_t> TerminalColumns(std::FILE* stream);

// The name a body is kept under while it arrives and when it is cut: NAME.part.
std::string PartName(const std::string& name);

namespace platform {

enum class FileKind { kAbsent, kRegular, kOther, kUnknown };
// Whether anything holds the name, a symbolic link to nothing included.
bool NameExists(const std::string& name);
// What the name holds, following symbolic links; a pipe or device is never opened to find out.
FileKind KindOf(const std::string& name);
// The size of a regular file; nullopt when it is none.
std::optional<std::uint64_t> RegularFileSize(const std::string& name);
// The file a symbolic link finally names; the name itself when it is no link; nullopt with
// error set when the link leads nowhere.
std::optional<std::string> LinkTarget(const std::string& name, std::string& error);

// An open file written by this process alone: on Linux an exclusive lock, released when the
// process ends however it ends; on Windows a handle that shares no writing.
class LockedFile {
 public:
  enum class Open { kOk, kBusy, kTooLong, kFailed };
  // Opens or creates name and keeps its first keep bytes (all others are cut off); writes go
  // after them. mode is that of a new file (0: what a plain creation gives).
  static Open Create(const std::string& name, std::uint64_t keep, std::uint32_t mode,
                     std::unique_ptr<LockedFile>& file, std::string& error);
  // A new file of a unique name from prefix (its folder and the start of its name).
  static std::unique_ptr<LockedFile> CreateUnique(const std::string& prefix, std::string& name,
                                                  std::string& error);
  ~LockedFile();
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;
  // Writes all bytes; false with error (the system's words) set when fewer went out, written
  // telling how many did.
  bool Write(std::string_view bytes, std::size_t& written, std::string& error);
  // Closes; false with error set when the system reports a failure of earlier writes.
  bool Close(std::string& error);

 private:
  explicit LockedFile(std::intptr_t handle) : handle_(handle) {}
  std::intptr_t handle_;
};

// Writes straight to a file that is not a regular one (a device, a pipe).
std::FILE* OpenDirect(const std::string& name, std::string& error);
// The mode a file that replaces name should have: name's own, or a plain creation's.
std::uint32_t ModeFor(const std::string& name);
// Moves from over to, replacing to when it exists.
bool MoveOver(const std::string& from, const std::string& to, std::string& error);
// Moves from to to unless to exists, in one step where the file system allows; false with
// alreadyTaken set when it does.
bool MoveIfFree(const std::string& from, const std::string& to, std::string& error,
                bool& alreadyTaken);
void RemoveFile(const std::string& name);

}  // namespace platform

// Where fetch and get write a body.
//  - "-": standard output, through report.h.
//  - anything that is not a regular file (a device, a pipe): written directly.
//  - a regular file, or a name not yet taken: written into NAME.part beside it, which this
//    process alone writes (another run for the same target is refused while it does), and
//    which takes the name only once the body is whole (Commit). Whatever arrived stays in
//    NAME.part when the body is cut, a write fails, the move fails or the program is
//    interrupted; a NAME.part left by a program that was killed is taken over by the next run.
// A symbolic link is followed: the file it leads to is the target, replaced whole.
// Writes, Commit and Interrupt take one lock, so an interruption on another thread sees the
// output between two blocks and the program's thread can do nothing with it afterwards.
class OutputFile {
 public:
  struct OpenFailure {
    Message message;
    bool busy = false;  // another process writes NAME.part
  };
  // Opens the target. keep: bytes of NAME.part that stay, the body going after them (0: it
  // starts empty).
  static std::unique_ptr<OutputFile> Open(const std::string& name, std::uint64_t keep,
                                          std::optional<OpenFailure>& failure);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // The target after links; where the body is kept while it arrives ("" when written
  // directly).
  const std::string& Target() const { return target_; }
  const std::string& Part() const { return part_; }
  bool ThroughPart() const { return !part_.empty(); }

  // The size the whole file will have, when known, for the lines that count bytes.
  void SetExpectedSize(std::optional<std::uint64_t> size);
  // Bytes in the file: those kept and those written.
  std::uint64_t Size() const;

  // Writes a block; false once a write failed (WriteFailure says why), after an interruption,
  // or for standard output once it failed (FinishStandardOutput says so).
  bool Write(std::string_view bytes);
  // What the failed write left: "writing NAME.part failed: REASON; N bytes kept in NAME.part".
  // Empty for standard output.
  std::optional<Message> WriteFailure() const { return writeFailure_; }

  // Ends the output with the body whole: NAME.part takes the name, replacing a file of that
  // name only when replace is set. nullopt on success; otherwise why, NAME.part keeping every
  // byte (taken set when a file of that name stood in the way).
  std::optional<Message> Commit(bool replace, bool& taken);
  // Ends the output with the body incomplete: the name what arrived is kept under, or empty
  // when it was written directly (or nothing arrived, and the empty NAME.part is removed).
  std::string KeepPart();
  // For the interruption's thread: waits for the block being written, ends the output as
  // KeepPart does and never lets the program's thread write or move it again. The line that
  // says what was kept.
  Message Interrupt();

 private:
  enum class State { kOpen, kEnded };
  OutputFile(std::string name, std::string target);
  std::string KeepPartLocked();

  std::string name_;    // as given
  std::string target_;  // after links
  std::string part_;
  bool ownName_ = false;  // the part is a unique name of its own (NAME.part could not be made)
  std::unique_ptr<platform::LockedFile> partFile_;
  std::FILE* direct_ = nullptr;
  bool standardOutput_ = false;
  std::uint64_t kept_ = 0;
  std::uint64_t written_ = 0;
  std::optional<std::uint64_t> expected_;
  std::optional<Message> writeFailure_;
  State state_ = State::kOpen;
  mutable std::timed_mutex mutex_;
};

}  // namespace vq::cli
