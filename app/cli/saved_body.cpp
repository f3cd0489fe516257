// SPDX-License-Identifier: MIT
#include "app/cli/saved_body.h"

#include <cstdio>

#include "app/cli/platform_errors.h"
#include "app/cli/report.h"

namespace vq::cli {

// Finds where a body can continue, judges the server's answer, then writes and counts the bytes.
// The resume point found here feeds RequestHeaderLines and later OnResponse, which opens the
// output and sets up the progress line and interruption handler. The write methods dereference
// output_, so they may be called only after OnResponse returned kWrite. keep_ plus bodyBytes_ is
// the position in the whole body. Standard output and a name whose links lead nowhere get no
// resume point.
SavedBody::SavedBody(std::string name, bool resume, bool silent, bool bodyAlone, bool wholeFile)
    : name_(std::move(name)), silent_(silent), bodyAlone_(bodyAlone) {
  if (name_ == "-") return;
  std::string ignored;
  target_ = platform::LinkTarget(name_, ignored).value_or(std::string());
  if (resume && !target_.empty()) point_ = FindResumePoint(target_, wholeFile);
}

SavedBody::~SavedBody() = default;

std::string SavedBody::RequestHeaderLines() const {
  return point_ ? point_->HeaderLines() : std::string();
}

SavedBody::Step SavedBody::OnResponse(const ExchangeOutcome& soFar, bool save) {
  std::uint64_t keep = 0;
  // Judged before save is looked at: a 416 naming the kept size must end as kWholeAlready even
  // when the caller saves only 2xx bodies.
  if (point_) {
    switch (JudgeRangeAnswer(*point_, soFar)) {
      case RangeAnswer::kComplete:
        wholeFile_ = point_->wholeFile;
        return Step::kWholeAlready;
      case RangeAnswer::kRestart:
        return Step::kRestart;
      case RangeAnswer::kAppend:
        keep = point_->kept;
        break;
      case RangeAnswer::kStartOver:
      case RangeAnswer::kOther:
        break;
    }
  }
  if (!save) return Step::kSkip;
  output_ = OutputFile::Open(name_, keep, openFailure_);
  if (!output_) return Step::kOpenFailed;
  keep_ = keep;
  std::optional<std::uint64_t> expected =
      WholeSize(soFar.responseHeaders, soFar.status, soFar.contentLength);
  // A Content-Length here counts only the rest: 1000 bytes kept and 500 to come make 1500. Without
  // one, the total from the note is used.
  if (keep != 0 && !expected) {
    expected = soFar.contentLength ? keep + *soFar.contentLength : point_->identity.total;
  }
  expected_ = expected;
  if (bodyAlone_) output_->SetExpectedSize(expected);
  // The note goes with the first bytes, so that a part whose program was killed can be
  // continued too; a continued part keeps the note it has. A part that holds more than the
  // body gets none: its size is no offset into the body.
  if (keep == 0 && bodyAlone_ && output_->ThroughPart() &&
      output_->Part() == PartName(output_->Target())) {
    WriteResumeNote(output_->Target(), IdentityOf(soFar.responseHeaders, soFar.status));
  }
  progress_ = std::make_unique<ProgressLine>(stderr, !silent_ && StandardErrorIsTerminal(),
                                             expected, keep, name_);
  // The handler borrows these pointers; output_ and progress_ stay the owners and must outlive it.
  OutputFile* output = output_.get();
  ProgressLine* progress = progress_.get();
  onInterruption_ = std::make_unique<InterruptionCleanup>([output, progress] {
    progress->Finish();
    return output->Interrupt();
  });
  return Step::kWrite;
}

bool SavedBody::WriteBodyAs(std::size_t bodyBytes, std::string_view written) {
  // Counts body bytes, not written ones: 3 bytes sent on as 4 base64 characters advance the
  // progress by 3.
  bodyBytes_ += bodyBytes;
  const bool ok = output_->Write(written);
  if (progress_) progress_->Update(keep_ + bodyBytes_);
  return ok;
}

bool SavedBody::WriteOther(std::string_view bytes) { return output_->Write(bytes); }

void SavedBody::FinishProgress() {
  if (progress_) progress_->Finish(keep_ + bodyBytes_);
}

Arg SavedBody::Count(const ExchangeOutcome& outcome) const {
  if (!output_ || !output_->ThroughPart() || !bodyAlone_) return BodyCount(outcome);
  const std::uint64_t size = output_->Size();
  if (expected_) return Msg("%1 of %2", size, *expected_);
  return size;
}

std::optional<Message> SavedBody::CommitWholePart(bool replace, bool& taken) {
  taken = false;
  // A target that is itself whole has no part to move.
  if (wholeFile_ || !point_) return std::nullopt;
  // No body was written, so no output is open yet; the part is opened at its kept size just to be
  // committed.
  output_ = OutputFile::Open(name_, point_->kept, openFailure_);
  if (!output_) return openFailure_->message;
  return output_->Commit(replace, taken);
}

}  // namespace vq::cli
