// SPDX-License-Identifier: MIT
#include "app/cli/report.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>

#include "app/cli/output_file.h"
#include "app/gbk_convert.h"

namespace vq::cli {
namespace {

std::string commandName = "vidquill-cli";
// Jobs on several threads write lines; each line goes out whole.
std::recursive_timed_mutex outputMutex;
int outputErrno = 0;  // of the first failed write to standard output
bool outputFailed = false;
// Not owned; read and replaced under the output lock.
FootLines* footLines = nullptr;
// One per thread, so holding back one job's lines leaves the other threads' alone; null means
// write directly.
thread_local HeldOutput* held = nullptr;

// Keeps the foot lines below whatever is written while it lives; the output lock is held.
class BelowFoot {
 public:
  BelowFoot() {
    if (footLines) footLines->Erase();
  }
  ~BelowFoot() {
    if (footLines) footLines->Draw();
  }
  BelowFoot(const BelowFoot&) = delete;
  BelowFoot& operator=(const BelowFoot&) = delete;
};

// Call it straight after the failing call, before anything else can change errno. Only the first
// failure's reason is kept, and outputFailed is never reset.
void NoteOutputFailure() {
  if (!outputFailed) outputErrno = errno;
  outputFailed = true;
}

}  // namespace

void SetCommandName(std::string name) { commandName = std::move(name); }
const std::string& CommandName() { return commandName; }

// A line on standard error, never held.
void WriteErrorLine(const std::string& line) {
  // The mutex is recursive because Release and FinishStandardOutput get here with it already
  // locked.
  const std::lock_guard<std::recursive_timed_mutex> lock(outputMutex);
  // Declared after the lock and so destroyed before it: the foot lines are drawn again while the
  // lock is still held.
  const BelowFoot below;
  // Results written earlier go out first, so that the line appears after them where both streams
  // share a terminal.
  if (std::fflush(stdout) != 0) NoteOutputFailure();
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

void SayLine(const Message& message) {
  const std::string line = Utf8ToLocale(message.Localized()) + "\n";
  if (held) {
    held->pieces_.push_back({false, line});
    return;
  }
  WriteErrorLine(line);
}

void Say(const Message& message) { SayLine(Message("%1: %2", Utf8(commandName), message)); }

void SayNow(const Message& message) {
  WriteErrorLine(Utf8ToLocale(Message("%1: %2", Utf8(commandName), message).Localized()) + "\n");
}

// The former target is remembered, so holds can be nested; each must end on the thread that began
// it.
HoldOutput::HoldOutput(HeldOutput& into) : previous_(held) { held = &into; }
HoldOutput::~HoldOutput() { held = previous_; }

// The lock is held over all pieces, so no other thread's line comes between them. Call it when no
// HoldOutput is in force on this thread, since WriteOut still looks at held and would store the
// piece again.
void HeldOutput::Release() {
  const std::lock_guard<std::recursive_timed_mutex> lock(outputMutex);
  for (const Piece& piece : pieces_) {
    if (piece.toStandardOutput) {
      WriteOut(piece.bytes);
      FlushOut();
    } else {
      WriteErrorLine(piece.bytes);
    }
  }
  pieces_.clear();
}

void SayOnInterruption(const Message& message) {
  // Held to the end, so that nothing else is printed after this line; a write that blocks
  // (a full pipe, a paused terminal) is waited for only briefly.
  static const bool held = outputMutex.try_lock_for(std::chrono::seconds(2));
  // This held is the static result of the lock attempt, not the thread's HeldOutput pointer. The
  // lock is not given back.
  if (held) return Say(message);
  const std::string line =
      Utf8ToLocale(Message("%1: %2", Utf8(commandName), message).Localized()) + "\n";
  // Without the lock, standard output is not flushed and the foot lines are not touched: either
  // could block behind the stuck write.
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

bool WriteOut(std::string_view bytes) {
  if (held) {
    // Counts as success for now; a write error shows up only when the piece is released.
    held->pieces_.push_back({true, std::string(bytes)});
    return true;
  }
  const std::lock_guard<std::recursive_timed_mutex> lock(outputMutex);
  if (outputFailed) return false;
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) {
    NoteOutputFailure();
  }
  return !outputFailed;
}

bool FlushOut() {
  if (held) return true;
  const std::lock_guard<std::recursive_timed_mutex> lock(outputMutex);
  // Standard output may show on the same terminal.
  static const bool outputShown = StandardOutputIsTerminal();
  std::optional<BelowFoot> below;
  // The foot lines need to make way only where standard output is a terminal; flushing to a file
  // or pipe leaves them in place.
  if (outputShown) below.emplace();
  if (!outputFailed && std::fflush(stdout) != 0) NoteOutputFailure();
  return !outputFailed;
}

bool WriteResultLine(std::string_view gbk) {
  const std::lock_guard<std::recursive_timed_mutex> lock(outputMutex);
  // The lock spans both calls, so no other thread's output falls between the line and its flush.
  return WriteOut(ControlsEncoded(GbkToLocale(gbk)) + "\n") && FlushOut();
}

ExitStatus FinishStandardOutput(ExitStatus status) {
  const std::lock_guard<std::recursive_timed_mutex> lock(outputMutex);
  // ferror also catches an error left on the stream by an earlier write, even if this flush
  // succeeds.
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) NoteOutputFailure();
  if (!outputFailed) return status;
  Say(Msg("cannot write standard output: %1", Native(std::strerror(outputErrno))));
  // An earlier failure outranks the write error: only kSuccess is replaced.
  return status == ExitStatus::kSuccess ? ExitStatus::kWriteError : status;
}

void SetFootLines(FootLines* lines) {
  const std::lock_guard<std::recursive_timed_mutex> lock(outputMutex);
  // Under the lock no line is half written, so an Erase is not followed by the Draw of another
  // object.
  footLines = lines;
}

void WithOutputLock(const std::function<void()>& work) {
  const std::lock_guard<std::recursive_timed_mutex> lock(outputMutex);
  work();
}

bool WithOutputLockFor(std::chrono::milliseconds wait, const std::function<void()>& work) {
  const std::unique_lock<std::recursive_timed_mutex> lock(outputMutex, wait);
  if (!lock.owns_lock()) return false;
  work();
  return true;
}

}  // namespace vq::cli
