// SPDX-License-Identifier: MIT
#pragma once
// Continuing a download (-c): a body cut short stays in NAME.part, and a small note beside it,
// NAME.part.info, tells which version of the body those bytes belong to (its validator and
// total), so that the rest is asked for only from that same version and two different files
// are never spliced. The note is written when the first bytes of a body arrive and removed with
// NAME.part; a NAME.part without a note (made by an older version of this program, or whose
// note was lost) is started again from byte 0.
//
// The step is plain functions, so that any caller that makes the request itself (a retry of a
// cut body, say) continues the same way: FindResumePoint before the request, its HeaderLines
// among the request's header lines, JudgeRangeAnswer on the response, and OutputFile::Open
// with the kept size when the answer is kAppend.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "web/exchange.h"

namespace vq::cli {

// The note beside NAME.part.
std::string ResumeNoteName(const std::string& target);

// One version of a body, as its response names it.
struct BodyIdentity {
  // A strong ETag, else Last-Modified when there is no ETag at all, as If-Range takes it;
  // empty otherwise (a weak W/ tag cannot be used, nor the date beside it).
  std::string validator;
  std::optional<std::uint64_t> total;  // the whole body's size, when stated
};

// The identity of a 200 or 206 response.
BodyIdentity IdentityOf(std::string_view headerBlock, std::uint32_t status);
// Writes the note for the bytes about to go into NAME.part; removes it when there is no
// validator. False when it could not be written (the download goes on, but cannot be
// continued).
bool WriteResumeNote(const std::string& target, const BodyIdentity& identity);
// The note, when there is a readable one with a validator.
std::optional<BodyIdentity> ReadResumeNote(const std::string& target);

// Where a continued download starts.
struct ResumePoint {
  std::uint64_t kept = 0;  // bytes already there; the request asks for those after them
  BodyIdentity identity;   // of the kept bytes; no validator for a whole-file check
  bool wholeFile = false;  // the target itself, with no NAME.part: is it complete?

  // "Range: bytes=N-", and "If-Range: VALIDATOR" when there is one (CRLF between them).
  std::string HeaderLines() const;
};

// NAME.part with its note, when both are there; else, when checkWholeFile is set, a non-empty
// regular target itself; otherwise nullopt (the download starts at byte 0).
std::optional<ResumePoint> FindResumePoint(const std::string& target, bool checkWholeFile);

enum class RangeAnswer {
  kAppend,     // 206 for the rest of the same body: it goes after the kept bytes
  kStartOver,  // 200: the whole body again, from byte 0
  kComplete,   // 416 naming the kept size as the total: nothing is missing
  kRestart,    // a range of another body or another range: ask again without a range
  kOther,      // not about ranges (an error status): as without continuing
};
RangeAnswer JudgeRangeAnswer(const ResumePoint& point, const ExchangeOutcome& soFar);

// The whole body's size as the response states it: the total of a 206's Content-Range, or
// the Content-Length of a 200.
std::optional<std::uint64_t> WholeSize(std::string_view headerBlock, std::uint32_t status,
                                       std::optional<std::uint64_t> contentLength);

}  // namespace vq::cli
