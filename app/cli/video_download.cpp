// SPDX-License-Identifier: MIT
#include "app/cli/video_download.h"

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/address_refusal.h"
#include "app/cli/output_file.h"
#include "app/cli/page_resolution.h"
#include "app/cli/platform_errors.h"
#include "app/cli/resume.h"
#include "app/cli/retry.h"
#include "app/cli/saved_body.h"
#include "app/video_file_name.h"
#include "text/ascii_case.h"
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

bool IsHttps(std::string_view address) {
  return EqualsIgnoringAsciiCase(address.substr(0, 6), "https:");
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

// One exchange for the video and what the body's side made of its answer.
struct Exchanged {
  FollowedExchange followed;
  SavedBody::Step step = SavedBody::Step::kSkip;
  bool retryAsked = false;  // its status is tried again, its body unread
};

Exchanged ExchangeOnce(const VideoDownload& download, const Hop& video,
                       const NetworkOptions& network, const Retries& retries, SavedBody& body) {
  ExchangeRequest request;
  ApplyLimits(network, request);
  // An https page's address never goes out in the clear, as no browser sends it so; the request
  // then carries the platform's own Referer line, the video's address.
  if (!IsHttps(download.referer) || IsHttps(video.sent)) {
    request.headers = "Referer: " + download.referer;
  }
  if (const std::string range = body.RequestHeaderLines(); !range.empty()) {
    if (!request.headers.empty()) request.headers += "\r\n";
    request.headers += range;
  }
  Exchanged result;
  const auto onResponse = [&](const ExchangeOutcome& soFar) {
    // Decided before the file is touched, so that it holds what the last try brought.
    if (TransientStatus(soFar.status) && retries.WouldRetry(soFar)) {
      result.retryAsked = true;
      return false;
    }
    // Only a success with a body is a video; an error page never lands in the file.
    result.step =
        body.OnResponse(soFar, soFar.status >= 200 && soFar.status < 300 && !IsEmptyAnswer(soFar));
    return result.step == SavedBody::Step::kWrite;
  };
  const auto sink = [&](std::string_view bytes) { return body.WriteBody(bytes); };
  result.followed = ExchangeFollowingRedirects(request, video, sink, onResponse);
  body.FinishProgress();
  return result;
}

// Whether another try could mend this one: nothing came back, or the body was cut short on its
// way into a part, which the next try continues or starts over.
bool MayTryAgain(const Exchanged& tried, SavedBody& body) {
  const ExchangeOutcome& outcome = tried.followed.outcome;
  if (!outcome.responded) return outcome.opened;
  return tried.step == SavedBody::Step::kWrite && !outcome.sinkFailed &&
         body.Output()->ThroughPart();
}

// What the answer comes to; nullopt when the answer to a range asks for one without it.
std::optional<ExitStatus> Judge(const VideoDownload& download, const NetworkOptions& network,
                                const Exchanged& tried, SavedBody& body) {
  const std::string& fileName = download.fileName;
  const FollowedExchange& followed = tried.followed;
  const SavedBody::Step step = tried.step;
  const ExchangeOutcome& outcome = followed.outcome;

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
    const Message note =
        outcome.cancelled ? CancelNote(outcome, network) : ErrorNote(outcome.error);
    return Fail({Msg("no response from %1%2", where, note), NoResponseStatus(outcome)});
  }
  if (IsEmptyReply(outcome)) {
    return Fail({Msg("no response from %1%2", where, EmptyReplyNote()), ExitStatus::kEmptyReply});
  }
  if (outcome.status == 403 || outcome.status == 410) {
    // Video addresses expire: people are told what to do about it.
    return Fail({MsgIn("video address gone", "HTTP %1 from %2", outcome.status, where),
                 ExitStatus::kHttpError});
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
    const Message why =
        outcome.cancelled ? CancelNote(outcome, network) : ErrorNote(outcome.error, Stage::kBody);
    const ExitStatus status = BodyCutStatus(outcome);
    if (part.empty()) {
      return Fail(
          {Msg("incomplete video from %1 (%2 bytes)%3", where, body.Count(outcome), why), status});
    }
    return Fail({Msg("incomplete video from %1 (%2 bytes)%3; kept as %4", where,
                     body.Count(outcome), why, Native(part)),
                 status});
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
  static const NetworkOptions kNoOptions;
  const NetworkOptions& network = download.network ? *download.network : kNoOptions;
  Retries retries(network, download.started);
  Hop video = download.video;
  bool renewed = false;
  bool restarted = false;
  auto body = std::make_unique<SavedBody>(download.fileName, download.resume, download.silent);
  // What arrived stays in the part, and the next try asks for the rest of it when the server
  // named the body's version (the continue step); otherwise it starts over.
  const auto again = [&] {
    const bool kept = body->Output() != nullptr && !body->Output()->KeepPart().empty();
    body = std::make_unique<SavedBody>(download.fileName, download.resume || kept, download.silent,
                                       true, download.resume);
    restarted = false;
  };
  for (;;) {
    const Exchanged tried = ExchangeOnce(download, video, network, retries, *body);
    const ExchangeOutcome& outcome = tried.followed.outcome;
    if (tried.step == SavedBody::Step::kRestart) {
      // The answer to the range named another body, or another range: the whole body then.
      if (restarted) return ExitStatus::kOther;
      restarted = true;
      body->ForgetResumePoint();
      continue;
    }
    if (tried.followed.redirect == RedirectEnd::kNone) {
      if (tried.retryAsked) {
        retries.RetryNow(outcome, video.shown);
        again();
        continue;
      }
      if (MayTryAgain(tried, *body) && retries.Again(outcome, video.shown)) {
        again();
        continue;
      }
      if ((outcome.status == 403 || outcome.status == 410) && !renewed && download.freshAddress) {
        renewed = true;
        const std::optional<Hop> fresh = download.freshAddress();
        if (fresh && fresh->sent != video.sent) {
          SayNow(Msg("%1 gave HTTP %2: the share page, resolved again, gives %3", Gbk(video.shown),
                     outcome.status, Gbk(fresh->shown)));
          video = *fresh;
          again();
          continue;
        }
      }
    }
    return Judge(download, network, tried, *body).value_or(ExitStatus::kOther);
  }
}

}  // namespace vq::cli
