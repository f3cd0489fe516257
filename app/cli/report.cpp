#include "app/cli/report.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "app/gbk_convert.h"

namespace vq::cli {
namespace {

std::string commandName = "vidquill-cli";
// Jobs on several threads write lines; each line goes out whole.
std::recursive_timed_mutex outputMutex;
int outputErrno = 0;  // of the first failed write to standard output
bool outputFailed = false;

void NoteOutputFailure() {
  if (!outputFailed) outputErrno = errno;
  outputFailed = true;
}

}  // namespace

void SetCommandName(std::string name) { commandName = std::move(name); }
const std::string& CommandName() { return commandName; }

void SayLine(const Message& message) {
  const std::lock_guard<std::recursive_timed_mutex> lock(outputMutex);
  if (std::fflush(stdout) != 0) NoteOutputFailure();
  const std::string line = Utf8ToLocale(message.Localized()) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

void Say(const Message& message) { SayLine(Message("%1: %2", Utf8(commandName), message)); }

void SayOnInterruption(const Message& message) {
  // Held to the end, so that nothing else is printed after this line; a write that blocks
  // (a full pipe, a paused terminal) is waited for only briefly.
  static const bool held = outputMutex.try_lock_for(std::chrono::seconds(2));
  if (held) return Say(message);
  const std::string line =
      Utf8ToLocale(Message("%1: %2", Utf8(commandName), message).Localized()) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

bool WriteOut(std::string_view bytes) {
  const std::lock_guard<std::recursive_timed_mutex> lock(outputMutex);
  if (outputFailed) return false;
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) {
    NoteOutputFailure();
  }
  return !outputFailed;
}

bool FlushOut() {
  const std::lock_guard<std::recursive_timed_mutex> lock(outputMutex);
  if (!outputFailed && std::fflush(stdout) != 0) NoteOutputFailure();
  return !outputFailed;
}

bool WriteResultLine(std::string_view gbk) {
  const std::lock_guard<std::recursive_timed_mutex> lock(outputMutex);
  return WriteOut(ControlsEncoded(GbkToLocale(gbk)) + "\n") && FlushOut();
}

ExitStatus FinishStandardOutput(ExitStatus status) {
  const std::lock_guard<std::recursive_timed_mutex> lock(outputMutex);
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) NoteOutputFailure();
  if (!outputFailed) return status;
  Say(Msg("cannot write standard output: %1", Native(std::strerror(outputErrno))));
  return status == ExitStatus::kSuccess ? ExitStatus::kWriteError : status;
}

}  // namespace vq::cli
