// SPDX-License-Identifier: MIT
#pragma once
// The file side of one exchange whose body fetch -o or get saves: continuing a kept body when
// asked (-c), opening the output when the response comes, the note that lets the body be
// continued later, the progress line, and what an interruption leaves.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/cli/interruption.h"
#include "app/cli/message.h"
#include "app/cli/output_file.h"
#include "app/cli/progress_line.h"
#include "app/cli/resume.h"
#include "web/exchange.h"

namespace vq::cli {

class SavedBody {
 public:
  // name as given ("-" is standard output); resume: continue NAME.part, and when wholeFile is
  // set also find FILE itself complete (-c; a retry of a cut body continues the part alone);
  // bodyAlone: the output holds the body and nothing else (not JSON, not the header block), so
  // its size counts the body's bytes.
  SavedBody(std::string name, bool resume, bool silent, bool bodyAlone = true,
            bool wholeFile = true);
  ~SavedBody();
  SavedBody(const SavedBody&) = delete;
  SavedBody& operator=(const SavedBody&) = delete;

  // The lines a continuing request adds (Range, If-Range); empty otherwise.
  std::string RequestHeaderLines() const;

  enum class Step {
    kWrite,         // the output is open: write the body
    kSkip,          // a status whose body is not saved (the caller's rule)
    kWholeAlready,  // -c, and the file or its kept part is the whole body
    kRestart,       // the answer to a range is not the rest of this body: ask again without it
    kOpenFailed,    // OpenFailure says why
  };
  // At the response's header block. save: whether the caller saves this status's body. A
  // continued request's answer is judged first: a 200 starts over, a 206 for the rest appends,
  // a 416 naming the kept size as the total means the body is whole.
  Step OnResponse(const ExchangeOutcome& soFar, bool save);
  // After kRestart: the next request asks for the whole body.
  void ForgetResumePoint() { point_.reset(); }
  // The request asks for the rest of a kept part.
  bool ContinuesPart() const { return point_ && !point_->wholeFile; }

  // Writes body bytes (with progress), body bytes in another form (count of them, and what is
  // written: base64), or other bytes the output carries (the JSON around the body).
  bool WriteBody(std::string_view bytes) { return WriteBodyAs(bytes.size(), bytes); }
  bool WriteBodyAs(std::size_t bodyBytes, std::string_view written);
  bool WriteOther(std::string_view bytes);
  void FinishProgress();

  OutputFile* Output() { return output_.get(); }
  const std::optional<OutputFile::OpenFailure>& OpenFailure() const { return openFailure_; }
  // -c found the file itself complete (no NAME.part): nothing was downloaded.
  bool WholeFileAlready() const { return wholeFile_; }
  // "N" or "N of M": the bytes the file holds and its whole size when known; for output that is
  // not a file of its own, those of the response.
  Arg Count(const ExchangeOutcome& outcome) const;
  // After kWholeAlready for a kept part: the part takes the name.
  std::optional<Message> CommitWholePart(bool replace, bool& taken);

 private:
  std::string name_;
  std::string target_;  // after links; empty when it leads nowhere
  bool silent_;
  bool bodyAlone_;
  std::optional<ResumePoint> point_;
  bool wholeFile_ = false;
  std::unique_ptr<OutputFile> output_;
  std::optional<OutputFile::OpenFailure> openFailure_;
  std::unique_ptr<ProgressLine> progress_;
  std::uint64_t keep_ = 0;  // bytes the output had before this body
  std::uint64_t bodyBytes_ = 0;
  std::optional<std::uint64_t> expected_;  // the whole file's size
  // Last: ended before the output it cleans up after.
  std::unique_ptr<InterruptionCleanup> onInterruption_;
};

}  // namespace vq::cli
