// SPDX-License-Identifier: MIT
#pragma once
// What a command writes: lines for people on standard error, results on standard output, and
// what a failure is made of. Standard output is written through here alone, so that a write
// error on it is seen by every command.
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/exit_status.h"
#include "app/cli/message.h"

namespace vq::cli {

// One failure: why, for people and for scripts, and the exit status it gives.
struct Failure {
  Message message;
  ExitStatus status = ExitStatus::kOther;
};

// The name that starts every line for people ("vidquill-cli get").
void SetCommandName(std::string name);
const std::string& CommandName();

// "vidquill-cli get: MESSAGE" and a line end on standard error, in the user's language, after
// whatever standard output still holds.
void Say(const Message& message);

// Say for an interruption's thread: after it nothing more reaches standard output or error.
void SayOnInterruption(const Message& message);

// MESSAGE alone on a line of standard error (a hint after a line of Say).
void SayLine(const Message& message);

// Bytes to standard output as they are; false once a write has failed.
bool WriteOut(std::string_view bytes);
// Sends what standard output holds on at once (results are shown as they come, also through a
// pipe); false once a write has failed.
bool FlushOut();
// A result (GBK) as one line of standard output: in the locale's encoding, control characters
// as %XX.
bool WriteResultLine(std::string_view gbk);
// Flushes standard output. When a write to it failed, says so (with the system's reason) and
// gives kWriteError in place of a success; otherwise the status as given.
ExitStatus FinishStandardOutput(ExitStatus status);

// What one of several jobs at once writes, held back so that the jobs' lines come out in their
// inputs' order.
class HeldOutput {
 public:
  // Writes what was held, standard error and output, in the order it was written.
  void Release();

 private:
  friend class HoldOutput;
  friend void SayLine(const Message& message);
  friend bool WriteOut(std::string_view bytes);
  struct Piece {
    bool toStandardOutput;
    std::string bytes;
  };
  std::vector<Piece> pieces_;
};
// While it lives, what this thread says and writes goes into held.
class HoldOutput {
 public:
  explicit HoldOutput(HeldOutput& held);
  ~HoldOutput();
  HoldOutput(const HoldOutput&) = delete;
  HoldOutput& operator=(const HoldOutput&) = delete;

 private:
  HeldOutput* previous_;
};
// Say, never held: what happens while the job runs (a retry under way).
void SayNow(const Message& message);

// Lines kept at the foot of a terminal's standard error (progress), taken away while any other
// line is written and drawn again below it. Both are called with the output lock held.
class FootLines {
 public:
  virtual ~FootLines() = default;
  virtual void Erase() = 0;
  virtual void Draw() = 0;
};
// Installs the foot lines (null: none); the caller keeps them alive until it installs null.
void SetFootLines(FootLines* lines);
// Runs work with the output lock held, so that what it writes never cuts into another line.
void WithOutputLock(const std::function<void()>& work);
// The same for an interruption's thread, which must not wait long (a write to a pipe nobody
// reads may hold the lock): false, work not run, when the lock was not had within wait.
bool WithOutputLockFor(std::chrono::milliseconds wait, const std::function<void()>& work);

}  // namespace vq::cli
