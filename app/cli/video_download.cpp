#include "app/cli/video_download.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "app/cli/address_refusal.h"
#include "app/cli/output_file.h"
#include "app/cli/page_resolution.h"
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

namespace {

// A body of no bytes at all is no video, whatever the status says.
bool IsEmptyAnswer(const ExchangeOutcome& outcome) {
  return outcome.status == 204 || (outcome.contentLength && *outcome.contentLength == 0);
}

}  // namespace

ExitStatus DownloadVideo(const VideoDownload& download) {
  const std::string& fileName = download.fileName;
  ExchangeRequest request;
  request.headers = "Referer: " + download.referer;
  std::unique_ptr<OutputFile> file;
  std::unique_ptr<ProgressLine> progress;
  std::string error;
  bool written = true;
  const auto onResponse = [&](const ExchangeOutcome& soFar) {
    // Only a success with a body is a video; an error page never lands in the file.
    if (soFar.status < 200 || soFar.status >= 300 || IsEmptyAnswer(soFar)) return false;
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
  const FollowedExchange followed =
      ExchangeFollowingRedirects(request, download.video, sink, onResponse);
  const ExchangeOutcome& outcome = followed.outcome;
  if (progress) progress->Finish(received);

  const auto fail = [](const Failure& failure) {
    Say(failure.message);
    return failure.status;
  };
  const Message where = Where(followed.hops);
  switch (followed.redirect) {
    case RedirectEnd::kNone:
      break;
    case RedirectEnd::kTooMany:
      return fail(
          {Msg("too many redirects from %1 (the last to %2)", where, Gbk(followed.target.shown)),
           ExitStatus::kTooManyRedirects});
    case RedirectEnd::kNotFollowed:
      return fail({Msg("redirect not followed from %1 to %2", where, Gbk(followed.target.shown)),
                   ExitStatus::kRedirectNotFollowed});
    case RedirectEnd::kRefused: {
      std::vector<Hop> hops = followed.hops;
      hops.push_back(followed.target);
      return fail({Msg("no response from %1%2", Where(hops), RefusalNote(followed.refusal)),
                   RefusalStatus(followed.refusal.refusal)});
    }
  }
  if (!outcome.responded) {
    if (const Message note = PortNote(followed.hops.back().sent, outcome); !note.empty()) {
      return fail({Msg("no response from %1%2", where, note), ExitStatus::kBadAddress});
    }
    return fail(
        {Msg("no response from %1%2", where, ErrorNote(outcome.error)), NoResponseStatus(outcome)});
  }
  if (outcome.status < 200 || outcome.status >= 300) {
    return fail({Msg("HTTP %1 from %2", outcome.status, where),
                 outcome.status >= 400 ? ExitStatus::kHttpError : ExitStatus::kOther});
  }
  if (IsEmptyAnswer(outcome) || (outcome.complete && outcome.bodyBytes == 0)) {
    return fail({Msg("no video in the answer from %1 (HTTP %2)", where, outcome.status),
                 ExitStatus::kNoVideo});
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
      return fail({Msg("incomplete video from %1 (%2 bytes)%3", where, BodyCount(outcome),
                       ErrorNote(outcome.error)),
                   ExitStatus::kBodyCut});
    }
    return fail({Msg("incomplete video from %1 (%2 bytes)%3; kept as %4", where, BodyCount(outcome),
                     ErrorNote(outcome.error), Native(part)),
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
