#include "app/cli/report.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "app/gbk_convert.h"

namespace vq::cli {
namespace {

std::string commandName = "vidquill-cli";
// Jobs on several threads write lines; each line goes out whole.
std::recursive_mutex outputMutex;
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
  const std::lock_guard<std::recursive_mutex> lock(outputMutex);
  if (std::fflush(stdout) != 0) NoteOutputFailure();
  const std::string line = Utf8ToLocale(message.Localized()) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

void Say(const Message& message) { SayLine(Message("%1: %2", Utf8(commandName), message)); }

bool WriteOut(std::string_view bytes) {
  const std::lock_guard<std::recursive_mutex> lock(outputMutex);
  if (outputFailed) return false;
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) {
    NoteOutputFailure();
  }
  return !outputFailed;
}

bool FlushOut() {
  const std::lock_guard<std::recursive_mutex> lock(outputMutex);
  if (!outputFailed && std::fflush(stdout) != 0) NoteOutputFailure();
  return !outputFailed;
}

bool WriteResultLine(std::string_view gbk) {
  const std::lock_guard<std::recursive_mutex> lock(outputMutex);
  return WriteOut(ControlsEncoded(GbkToLocale(gbk)) + "\n") && FlushOut();
}

ExitStatus FinishStandardOutput(ExitStatus status) {
  const std::lock_guard<std::recursive_mutex> lock(outputMutex);
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) NoteOutputFailure();
  if (!outputFailed) return status;
  Say(Msg("cannot write standard output: %1", Native(std::strerror(outputErrno))));
  return status == ExitStatus::kSuccess ? ExitStatus::kWriteError : status;
}

}  // namespace vq::cli
