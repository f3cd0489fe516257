#include "app/cli/video_download.h"

#include <cstdio>
#include <vector>

#include "app/cli/address_refusal.h"
#include "app/cli/output_file.h"
#include "app/cli/page_resolution.h"
#include "app/cli/platform_errors.h"
#include "app/cli/resume.h"
#include "app/cli/saved_body.h"
#include "app/video_file_name.h"
#include "web/exchange.h"

namespace vq::cli {
namespace {

Message FileNameFaultWords(FileNameFault fault, const std::string& name) {
  switch (fault) {
    case FileNameFault::kNone:
    case FileNameFault::kEmpty:
      break;
    case FileNameFault::kStandardOutput:
      return Msg("'-' would be standard output");
    case FileNameFault::kLeadingDot:
      return Msg("'%1' starts with a dot", Native(name));
    case FileNameFault::kParentStep:
      return Msg("'%1' holds '..'", Native(name));
    case FileNameFault::kCharacter:
      return Msg("'%1' holds a character that a file name cannot carry on every system",
                 Native(name));
    case FileNameFault::kDeviceName:
      return Msg("'%1' is a device name on Windows", Native(name));
    case FileNameFault::kTrailingDotOrBlank:
      return Msg("'%1' ends in a dot or blank, which Windows drops", Native(name));
    case FileNameFault::kTooLong:
      return Msg("'%1': name too long", Native(name));
  }
  return Msg("its last path segment is empty");
}

// A body of no bytes at all is no video, whatever the status says.
bool IsEmptyAnswer(const ExchangeOutcome& outcome) {
  return outcome.status == 204 || (outcome.contentLength && *outcome.contentLength == 0);
}

ExitStatus Fail(const Failure& failure) {
  Say(failure.message);
  return failure.status;
}

// The saved name on standard output, unless that carries the video itself.
ExitStatus Saved(const std::string& fileName) {
  if (fileName != "-") WriteOut(ControlsEncoded(fileName) + "\n");
  FlushOut();
  return ExitStatus::kSuccess;
}

// One exchange for the video; nullopt when the answer to a range asks for one without it.
std::optional<ExitStatus> Attempt(const VideoDownload& download, SavedBody& body) {
  const std::string& fileName = download.fileName;
  ExchangeRequest request;
  request.headers = "Referer: " + download.referer;
  if (const std::string range = body.RequestHeaderLines(); !range.empty()) {
    request.headers += "\r\n" + range;
  }
  SavedBody::Step step = SavedBody::Step::kSkip;
  const auto onResponse = [&](const ExchangeOutcome& soFar) {
    // Only a success with a body is a video; an error page never lands in the file.
    step =
        body.OnResponse(soFar, soFar.status >= 200 && soFar.status < 300 && !IsEmptyAnswer(soFar));
    return step == SavedBody::Step::kWrite;
  };
  const auto sink = [&](std::string_view bytes) { return body.WriteBody(bytes); };
  const FollowedExchange followed =
      ExchangeFollowingRedirects(request, download.video, sink, onResponse);
  const ExchangeOutcome& outcome = followed.outcome;
  body.FinishProgress();

  const Message where = Where(followed.hops);
  switch (followed.redirect) {
    case RedirectEnd::kNone:
      break;
    case RedirectEnd::kTooMany:
      return Fail(
          {Msg("too many redirects from %1 (the last to %2)", where, Gbk(followed.target.shown)),
           ExitStatus::kTooManyRedirects});
    case RedirectEnd::kNotFollowed:
      return Fail({Msg("redirect not followed from %1 to %2", where, Gbk(followed.target.shown)),
                   ExitStatus::kRedirectNotFollowed});
    case RedirectEnd::kRefused: {
      std::vector<Hop> hops = followed.hops;
      hops.push_back(followed.target);
      return Fail({Msg("no response from %1%2", Where(hops), RefusalNote(followed.refusal)),
                   RefusalStatus(followed.refusal.refusal)});
    }
  }
  if (step == SavedBody::Step::kRestart) return std::nullopt;
  if (step == SavedBody::Step::kWholeAlready) {
    if (body.WholeFileAlready()) {
      Say(Msg("%1 is already complete; nothing downloaded", Native(fileName)));
      return Saved(fileName);
    }
    bool taken = false;
    if (const std::optional<Message> failed = body.CommitWholePart(download.replace, taken)) {
      return Fail({*failed, taken ? ExitStatus::kUnsafeFileName : ExitStatus::kWriteError});
    }
    return Saved(fileName);
  }
  if (!outcome.responded) {
    if (const Message note = PortNote(followed.hops.back().sent, outcome); !note.empty()) {
      return Fail({Msg("no response from %1%2", where, note), ExitStatus::kBadAddress});
    }
    return Fail(
        {Msg("no response from %1%2", where, ErrorNote(outcome.error)), NoResponseStatus(outcome)});
  }
  if (outcome.status < 200 || outcome.status >= 300) {
    return Fail({Msg("HTTP %1 from %2", outcome.status, where),
                 outcome.status >= 400 ? ExitStatus::kHttpError : ExitStatus::kOther});
  }
  if (step == SavedBody::Step::kOpenFailed) {
    const OutputFile::OpenFailure& failure = *body.OpenFailure();
    return Fail(
        {failure.message, failure.busy ? ExitStatus::kUnsafeFileName : ExitStatus::kWriteError});
  }
  if (IsEmptyAnswer(outcome) || (outcome.complete && outcome.bodyBytes == 0)) {
    // A part opened for this answer got nothing, and goes.
    if (body.Output() != nullptr && body.Output()->Size() == 0) body.Output()->KeepPart();
    return Fail({Msg("no video in the answer from %1 (HTTP %2)", where, outcome.status),
                 ExitStatus::kNoVideo});
  }
  OutputFile& file = *body.Output();
  if (outcome.sinkFailed) {
    file.KeepPart();
    // A failed standard output is said once, at the end.
    if (const std::optional<Message> failure = file.WriteFailure()) Say(*failure);
    return ExitStatus::kWriteError;
  }
  if (!outcome.complete) {
    const std::string part = file.KeepPart();
    if (part.empty()) {
      return Fail({Msg("incomplete video from %1 (%2 bytes)%3", where, body.Count(outcome),
                       ErrorNote(outcome.error)),
                   ExitStatus::kBodyCut});
    }
    return Fail({Msg("incomplete video from %1 (%2 bytes)%3; kept as %4", where,
                     body.Count(outcome), ErrorNote(outcome.error), Native(part)),
                 ExitStatus::kBodyCut});
  }
  // The name may have been taken while the body came in: the move itself then refuses it.
  bool taken = false;
  if (const std::optional<Message> failed = file.Commit(download.replace, taken)) {
    return Fail({*failed, taken ? ExitStatus::kUnsafeFileName : ExitStatus::kWriteError});
  }
  return Saved(fileName);
}

}  // namespace

Failure TakenFailure(const std::string& fileName) {
  return {Msg("%1 exists; not overwritten (--force replaces it)", Native(fileName)),
          ExitStatus::kUnsafeFileName};
}

std::optional<Failure> DerivedNameFailure(const TextValue& video, const std::string& fileName,
                                          bool force, bool resume) {
  const FileNameFault fault = SavedNameFault(fileName, ResumeNoteName("").size());
  if (fault != FileNameFault::kNone) {
    return Failure{Msg("no safe file name in %1 (%2); give -o FILE", Gbk(video),
                       FileNameFaultWords(fault, fileName)),
                   ExitStatus::kUnsafeFileName};
  }
  const platform::FileKind kind = platform::KindOf(fileName);
  if (kind == platform::FileKind::kOther || kind == platform::FileKind::kUnknown) {
    return Failure{Msg("%1 is not a plain file; not written (give -o FILE)", Native(fileName)),
                   ExitStatus::kUnsafeFileName};
  }
  if (!force && !resume && platform::NameExists(fileName)) return TakenFailure(fileName);
  return std::nullopt;
}

ExitStatus DownloadVideo(const VideoDownload& download) {
  SavedBody body(download.fileName, download.resume, download.silent);
  if (const std::optional<ExitStatus> status = Attempt(download, body)) return *status;
  // The answer to the range named another body, or another range: the whole body then.
  body.ForgetResumePoint();
  return Attempt(download, body).value_or(ExitStatus::kOther);
}

}  // namespace vq::cli
