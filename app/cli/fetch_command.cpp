// SPDX-License-Identifier: MIT
// `vidquill-cli fetch`: one exchange through the core, streamed to standard output or a file.
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "app/cli/base64.h"
#include "app/cli/command_line.h"
#include "app/cli/commands.h"
#include "app/cli/fetch_options.h"
#include "app/cli/interruption.h"
#include "app/cli/network_options.h"
#include "app/cli/output_file.h"
#include "app/cli/page_resolution.h"
#include "app/cli/platform_errors.h"
#include "app/cli/report.h"
#include "app/cli/retry.h"
#include "app/cli/saved_body.h"
#include "app/gbk_convert.h"
#include "text/text_ops.h"
#include "web/exchange.h"
#include "web/web_page_access.h"

namespace vq::cli {
namespace {

// What WebPageAccess's header scan sees when no response came back.
constexpr std::int32_t kNoResponseBlock = 5000;

// Each byte becomes the code point of the same value, so JSON carries any bytes unchanged.
std::string BytesAsCodePoints(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out += c;
    } else {
      out += static_cast<char>(0xC0 | b >> 6);
      out += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return out;
}

std::string JsonText(std::string_view bytes) {
  return nlohmann::json(BytesAsCodePoints(bytes)).dump();
}

// The header text as lines with a mark in front, on standard error.
void ShowHeaderLines(std::string_view marker, std::string_view text) {
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find("\r\n"), rest.size());
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(std::min(rest.size(), end + 2));
    if (line.empty() && rest.empty()) break;
    // Not a pattern of the catalogue: the marker and the line as they came.
    SayLine(Message("%1%2", Arg::Own(std::string(marker)), Gbk(line)));
  }
}

// What WebPageAccess would have handed back for the cookie and redirect parameters.
struct ScannedHeaders {
  TextValue responseCookies;
  TextValue redirectTarget;
  std::optional<TextValue> cookies;
};

ScannedHeaders Scan(const ExchangeOutcome& outcome, const std::optional<TextValue>& cookies) {
  ScannedHeaders scanned;
  const TextValue block = outcome.responded ? outcome.responseHeaders : SpaceText(kNoResponseBlock);
  scanned.cookies = cookies;
  ScanForPageAccess(block, scanned.cookies ? &*scanned.cookies : nullptr, scanned.responseCookies,
                    scanned.redirectTarget);
  return scanned;
}

class FetchRun {
 public:
  explicit FetchRun(const FetchOptions& options) : options_(options) {}

  int Run();

 private:
  bool OnResponse(const ExchangeOutcome& soFar);
  bool OnBody(std::string_view bytes);
  bool OpenOutput(const ExchangeOutcome& soFar);
  bool Write(std::string_view bytes);
  std::optional<ExitStatus> Attempt(ExchangeOutcome& outcome);
  bool MayTryAgain(const ExchangeOutcome& outcome) const;
  void StartOver();
  void SayWriteFailure();
  void WriteJsonHead(const ExchangeOutcome& outcome);
  std::string JsonTail(const ExchangeOutcome& outcome);
  ExitStatus NoResponse(const ExchangeOutcome& outcome);
  ExitStatus Incomplete(const ExchangeOutcome& outcome);
  // The URL in a line about an answer: the address that answered, and the URL as given when
  // the platform's redirects led away from it.
  Message Answered(const ExchangeOutcome& outcome) const;
  ExitStatus Finish();
  std::string OutputName() const { return options_.output.value_or("-"); }

  const FetchOptions& options_;
  ExchangeRequest request_;
  ByteBuffer postBytesSent_;
  std::unique_ptr<SavedBody> body_;
  SavedBody::Step step_ = SavedBody::Step::kSkip;
  bool writeFailed_ = false;
  bool httpFailure_ = false;
  Base64Stream base64_;
  TextValue headers_;  // the request's own header lines, before any range
  Retries* retries_ = nullptr;
  bool retryAsked_ = false;  // the response's status is tried again, its body unread
};

bool FetchRun::OpenOutput(const ExchangeOutcome& soFar) {
  if (body_->Output() != nullptr) return true;
  step_ = body_->OnResponse(soFar, true);
  if (step_ == SavedBody::Step::kOpenFailed) writeFailed_ = true;
  return step_ == SavedBody::Step::kWrite;
}

bool FetchRun::Write(std::string_view bytes) {
  if (writeFailed_) return false;
  if (!body_->WriteOther(bytes)) writeFailed_ = true;
  return !writeFailed_;
}

void FetchRun::WriteJsonHead(const ExchangeOutcome& outcome) {
  const ScannedHeaders scanned = Scan(outcome, request_.cookies);
  std::string head = "{\n";
  head += "  \"status\": " + (outcome.responded ? std::to_string(outcome.status) : "null") + ",\n";
  head += "  \"address\": " +
          (outcome.finalAddress.empty() ? std::string("null") : JsonText(outcome.finalAddress)) +
          ",\n";
  head +=
      "  \"Headers\": " + JsonText(outcome.opened ? outcome.sentHeaders : request_.headers) + ",\n";
  if (scanned.cookies) head += "  \"Cookies\": " + JsonText(*scanned.cookies) + ",\n";
  head += "  \"ResponseCookies\": " + JsonText(scanned.responseCookies) + ",\n";
  head += "  \"RedirectTarget\": " +
          (outcome.responded ? JsonText(scanned.redirectTarget) : std::string("null")) + ",\n";
  head += "  \"ResponseHeaders\": " +
          (outcome.responded ? JsonText(outcome.responseHeaders) : std::string("null")) + ",\n";
  head += "  \"PostBytes\": \"" + Base64Encode(postBytesSent_.view()) + "\",\n";
  head += "  \"body\": \"";
  Write(head);
}

std::string FetchRun::JsonTail(const ExchangeOutcome& outcome) {
  std::string tail = base64_.Finish() + "\",\n";
  tail += std::string("  \"complete\": ") + (outcome.complete ? "true" : "false") + ",\n";
  if (outcome.error == 0) {
    tail += "  \"error\": null\n";
  } else {
    // English, as scripts read it.
    const PlatformError* row =
        FindPlatformError(outcome.error, outcome.responded ? Stage::kBody : Stage::kNoAnswer);
    tail += "  \"error\": {\"code\": " + std::to_string(outcome.error) +
            ", \"message\": " + (row ? nlohmann::json(row->words).dump() : std::string("null")) +
            "}\n";
  }
  return tail + "}\n";
}

bool FetchRun::OnResponse(const ExchangeOutcome& soFar) {
  if (options_.verbose) {
    ShowHeaderLines("> ", soFar.sentHeaders);
    ShowHeaderLines("< ", soFar.responseHeaders);
  }
  // Decided before anything is written, so that what goes out comes from the last try alone.
  if (TransientStatus(soFar.status) && retries_->WouldRetry(soFar)) {
    retryAsked_ = true;
    return false;
  }
  // A continued body is never replaced by an error page, nor a kept part by any answer that is
  // not the body (no content, a redirect not followed): only a 200 starts it over.
  const bool refused =
      ((options_.fail || options_.resume) && soFar.status >= 400 && soFar.status != 416) ||
      (body_->ContinuesPart() && soFar.status != 200 && soFar.status != 206 && soFar.status != 416);
  step_ = body_->OnResponse(soFar, !refused);
  if (step_ == SavedBody::Step::kSkip) httpFailure_ = true;
  if (step_ == SavedBody::Step::kOpenFailed) writeFailed_ = true;
  if (step_ != SavedBody::Step::kWrite) return false;
  if (options_.json) {
    WriteJsonHead(soFar);
  } else if (options_.include) {
    Write(soFar.responseHeaders);
  }
  return !writeFailed_;
}

bool FetchRun::OnBody(std::string_view bytes) {
  if (writeFailed_) return false;
  const bool written = options_.json ? body_->WriteBodyAs(bytes.size(), base64_.Feed(bytes))
                                     : body_->WriteBody(bytes);
  if (!written) writeFailed_ = true;
  return written;
}

ExitStatus FetchRun::NoResponse(const ExchangeOutcome& outcome) {
  if (options_.verbose && outcome.opened) ShowHeaderLines("> ", outcome.sentHeaders);
  if (options_.json && OpenOutput(outcome)) {
    WriteJsonHead(outcome);
    Write(JsonTail(outcome));
    // The JSON tells what happened; a file it goes to is kept apart like an incomplete body.
    body_->Output()->KeepPart();
    if (writeFailed_) SayWriteFailure();
  }
  const bool plainHttp = ToLowerCase(TextLeft(request_.url, 5)) != "https";
  const auto noResponse = [&](const Message& note) {
    return options_.proxy && plainHttp ? Msg("no response from %1 through proxy %2%3",
                                             Native(options_.url), Native(*options_.proxy), note)
                                       : Msg("no response from %1%2", Native(options_.url), note);
  };
  if (const Message note = PortNote(request_.url, outcome); !note.empty()) {
    Say(Msg("no response from %1%2", Native(options_.url), note));
    return ExitStatus::kBadAddress;
  }
  if (outcome.cancelled) {
    Say(noResponse(CancelNote(outcome, options_.network)));
    return ExitStatus::kTimeout;
  }
  Say(noResponse(ErrorNote(outcome.error)));
  return NoResponseStatus(outcome);
}

Message FetchRun::Answered(const ExchangeOutcome& outcome) const {
  if (!IsElsewhere(outcome.finalAddress, request_.url)) return Message("%1", Native(options_.url));
  return Msg("%1 (redirected from %2)", Gbk(outcome.finalAddress), Native(options_.url));
}

ExitStatus FetchRun::Incomplete(const ExchangeOutcome& outcome) {
  const std::string part = body_->Output()->KeepPart();
  const Message why = outcome.cancelled ? CancelNote(outcome, options_.network)
                                        : ErrorNote(outcome.error, Stage::kBody);
  if (part.empty()) {
    Say(Msg("incomplete body from %1: %2 bytes arrived%3", Answered(outcome), BodyCount(outcome),
            why));
  } else {
    Say(Msg("incomplete body from %1: %2 bytes arrived%3; kept in %4", Answered(outcome),
            body_->Count(outcome), why, Native(part)));
  }
  return BodyCutStatus(outcome);
}

int FetchRun::Run() { return Code(FinishStandardOutput(Finish())); }

ExitStatus FetchRun::Finish() {
  request_.url = LocaleToGbk(options_.url);
  request_.postText = options_.data ? LocaleToGbk(*options_.data) : TextValue();
  if (options_.dataFile) {
    std::string error;
    std::optional<ByteBuffer> content = ReadWholeFile(*options_.dataFile, error);
    if (!content) {
      Say(Msg("cannot read '%1': %2", Native(*options_.dataFile), Native(error)));
      SayLine(Msg("Try '%1 --help'.", Utf8(CommandName())));
      return ExitStatus::kUsage;
    }
    request_.postBytes = std::move(*content);
  }
  for (const std::string& line : options_.headers) {
    if (!request_.headers.empty()) request_.headers += "\r\n";
    request_.headers += LocaleToGbk(line);
  }
  if (options_.cookies) request_.cookies = LocaleToGbk(*options_.cookies);
  if (options_.proxy) request_.proxy = LocaleToGbk(*options_.proxy);
  const bool sendsBody = options_.data || options_.dataFile;
  request_.method = options_.method.value_or(sendsBody ? 1 : 0);
  request_.noRedirect = options_.noRedirect;
  ApplyLimits(options_.network, request_);
  // The body as WebPageAccess leaves it in its PostBytes.
  postBytesSent_ = request_.method != 0 && request_.postBytes.empty()
                       ? TextToBytes(request_.postText)
                       : request_.postBytes;
  headers_ = request_.headers;

  body_ = std::make_unique<SavedBody>(OutputName(), options_.resume, options_.silent,
                                      !options_.json && !options_.include);
  Retries retries(options_.network, std::chrono::steady_clock::now());
  retries_ = &retries;
  ExchangeOutcome outcome;
  if (const std::optional<ExitStatus> status = Attempt(outcome)) return *status;
  // The answer to the range named another body, or another range: the whole body then.
  body_->ForgetResumePoint();
  return Attempt(outcome).value_or(ExitStatus::kOther);
}

// Another try repeats the body from its start, so it is made only while nothing of this one went
// out, or when the output is a part file, which starts over or is continued.
bool FetchRun::MayTryAgain(const ExchangeOutcome& outcome) const {
  if (retryAsked_) return true;
  if (httpFailure_ || writeFailed_ || step_ == SavedBody::Step::kOpenFailed) return false;
  const OutputFile* output = body_->Output();
  return !outcome.responded || output == nullptr || output->ThroughPart();
}

// What arrived stays in the part, and the next try asks for the rest of it when the server named
// the body's version (the continue step); otherwise it starts over.
void FetchRun::StartOver() {
  const bool kept = body_->Output() != nullptr && !body_->Output()->KeepPart().empty();
  body_ = std::make_unique<SavedBody>(OutputName(), options_.resume || kept, options_.silent,
                                      !options_.json && !options_.include, options_.resume);
  base64_ = Base64Stream();
  retryAsked_ = false;
}

void FetchRun::SayWriteFailure() {
  // A failed standard output is said once, at the end.
  if (body_->OpenFailure()) return Say(body_->OpenFailure()->message);
  if (const std::optional<Message> failure = body_->Output()->WriteFailure()) Say(*failure);
}

std::optional<ExitStatus> FetchRun::Attempt(ExchangeOutcome& outcome) {
  for (;;) {
    request_.headers = headers_;
    if (const std::string range = body_->RequestHeaderLines(); !range.empty()) {
      if (!request_.headers.empty()) request_.headers += "\r\n";
      request_.headers += range;
    }
    httpFailure_ = writeFailed_ = false;
    step_ = SavedBody::Step::kSkip;
    outcome = Exchange(
        request_, [this](std::string_view bytes) { return OnBody(bytes); },
        [this](const ExchangeOutcome& soFar) { return OnResponse(soFar); });
    body_->FinishProgress();
    if (step_ == SavedBody::Step::kRestart) return std::nullopt;
    const bool again = retryAsked_ ? (retries_->RetryNow(outcome, request_.url), true)
                                   : MayTryAgain(outcome) && retries_->Again(outcome, request_.url);
    if (!again) break;
    StartOver();
  }

  if (step_ == SavedBody::Step::kWholeAlready) {
    if (body_->WholeFileAlready()) {
      Say(Msg("%1 is already complete; nothing downloaded", Native(OutputName())));
      return ExitStatus::kSuccess;
    }
    bool taken = false;
    if (const std::optional<Message> failed = body_->CommitWholePart(true, taken)) {
      Say(*failed);
      return ExitStatus::kWriteError;
    }
    return ExitStatus::kSuccess;
  }
  if (httpFailure_) {
    Say(Msg("HTTP %1 from %2", outcome.status, Answered(outcome)));
    return ExitStatus::kHttpError;
  }
  if (!outcome.responded) return NoResponse(outcome);
  if (step_ == SavedBody::Step::kOpenFailed) {
    Say(body_->OpenFailure()->message);
    return body_->OpenFailure()->busy ? ExitStatus::kUnsafeFileName : ExitStatus::kWriteError;
  }
  if (IsEmptyReply(outcome)) {
    if (options_.json) Write(JsonTail(outcome));
    Say(Msg("no response from %1%2", Native(options_.url), EmptyReplyNote()));
    return ExitStatus::kEmptyReply;
  }
  if (writeFailed_) {
    if (body_->Output() != nullptr) body_->Output()->KeepPart();
    SayWriteFailure();
    return ExitStatus::kWriteError;
  }
  if (options_.json) Write(JsonTail(outcome));
  if (!outcome.complete) return Incomplete(outcome);
  bool taken = false;
  std::optional<Message> failed;
  if (!writeFailed_) failed = body_->Output()->Commit(true, taken);
  if (writeFailed_ || failed) {
    body_->Output()->KeepPart();
    if (failed) Say(*failed);
    if (writeFailed_) SayWriteFailure();
    return ExitStatus::kWriteError;
  }
  return ExitStatus::kSuccess;
}

}  // namespace

int RunFetch(const CLI::App& command, FetchOptions& options) {
  if (const std::optional<int> ended = CheckFetchOptions(command, options)) return *ended;
  UseBinaryStandardStreams();
  if (options.output) HandleInterruptions();
  return FetchRun(options).Run();
}

}  // namespace vq::cli
