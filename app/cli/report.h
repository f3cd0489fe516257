#pragma once
// What a command writes: lines for people on standard error, results on standard output, and
// what a failure is made of. Standard output is written through here alone, so that a write
// error on it is seen by every command.
#include <string>
#include <string_view>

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

}  // namespace vq::cli
