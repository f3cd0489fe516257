#include "app/cli/video_download.h"

#include <cstdio>
#include <memory>

#include "app/cli/output_file.h"
#include "app/cli/platform_errors.h"
#include "app/cli/progress_line.h"
#include "web/exchange.h"

namespace vq::cli {

bool NameInUse(const std::string& name) {
  if (!platform::IsRegularOrAbsent(name)) return true;
  if (std::FILE* file = OpenNativeFile(name, "rb")) {
    std::fclose(file);
    return true;
  }
  return false;
}

Failure TakenFailure(const std::string& fileName) {
  return {Msg("%1 exists; not overwritten (--force replaces it)", Native(fileName)),
          ExitStatus::kUnsafeFileName};
}

ExitStatus DownloadVideo(const VideoDownload& download) {
  const TextValue& video = download.video;
  const std::string& fileName = download.fileName;
  ExchangeRequest request;
  request.url = video;
  request.headers = "Referer: " + download.referer;
  std::unique_ptr<OutputFile> file;
  std::unique_ptr<ProgressLine> progress;
  std::string error;
  bool written = true;
  const auto onResponse = [&](const ExchangeOutcome& soFar) {
    // Only a success is a video; an error page never lands in the file.
    if (soFar.status < 200 || soFar.status >= 300) return false;
    file = OutputFile::Open(fileName, error);
    if (!file) return false;
    progress = std::make_unique<ProgressLine>(stderr, !download.silent && StandardErrorIsTerminal(),
                                              soFar.contentLength);
    return true;
  };
  std::uint64_t received = 0;
  const auto sink = [&](std::string_view bytes) {
    received += bytes.size();
    progress->Update(received);
    written = std::fwrite(bytes.data(), 1, bytes.size(), file->Stream()) == bytes.size();
    return written;
  };
  const ExchangeOutcome outcome = Exchange(request, sink, onResponse);
  if (progress) progress->Finish(received);

  const auto fail = [](const Failure& failure) {
    Say(failure.message);
    return failure.status;
  };
  if (!outcome.responded) {
    return fail({Msg("no response from %1%2", Gbk(video), ErrorNote(outcome.error)),
                 NoResponseStatus(outcome)});
  }
  if (outcome.status < 200 || outcome.status >= 300) {
    return fail({Msg("HTTP %1 from %2", outcome.status, Gbk(video)),
                 outcome.status >= 400 ? ExitStatus::kHttpError : ExitStatus::kOther});
  }
  if (!file) {
    return fail(
        {Msg("cannot write %1: %2", Native(fileName), Native(error)), ExitStatus::kWriteError});
  }
  // A file left behind by a failed write is removed with the temporary file.
  if (!written) return fail({Msg("writing %1 failed", Native(fileName)), ExitStatus::kWriteError});
  if (!outcome.complete) {
    const std::string part = file->KeepPart(error);
    if (part.empty()) {
      return fail({Msg("incomplete video from %1 (%2 bytes)%3", Gbk(video), BodyCount(outcome),
                       ErrorNote(outcome.error)),
                   ExitStatus::kBodyCut});
    }
    return fail({Msg("incomplete video from %1 (%2 bytes)%3; kept as %4", Gbk(video),
                     BodyCount(outcome), ErrorNote(outcome.error), Native(part)),
                 ExitStatus::kBodyCut});
  }
  // The name may have been taken while the body came in: the move itself then refuses it.
  bool taken = false;
  if ((!download.replace && NameInUse(fileName)) ||
      !file->Commit(error, download.replace, &taken)) {
    if (taken || error.empty()) return fail(TakenFailure(fileName));
    return fail(
        {Msg("cannot save %1: %2", Native(fileName), Native(error)), ExitStatus::kWriteError});
  }
  // Standard output carries the video itself with -o -.
  if (fileName != "-") WriteOut(fileName + "\n");
  FlushOut();
  return ExitStatus::kSuccess;
}

}  // namespace vq::cli
