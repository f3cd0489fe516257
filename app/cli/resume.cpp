// SPDX-License-Identifier: MIT
#include "app/cli/resume.h"

#include <charconv>
#include <cstdio>
#include <memory>

#include "app/cli/output_file.h"
#include "text/ascii_case.h"
#include "web/response_header_scan.h"

namespace vq::cli {
namespace {

// The first line of every note; ReadResumeNote takes a file that starts otherwise as no note.
constexpr std::string_view kNoteHeading = "vidquill-cli resume note";

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The whole text must be decimal digits: "", "12 ", "+5" and 18446744073709551616, one more than
// 64 bits hold, all give nothing.
std::optional<std::uint64_t> Number(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

// A header value fit to be sent back in a header line of our own.
bool Sendable(std::string_view value) {
  if (value.empty()) return false;
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    // A carriage return or line feed would end our header line early and begin another. Tabs are
    // refused as well; bytes from 0x80 up pass.
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

// The numbers mean something only where the flag beside them is set. Both first and last are
// offsets within the body, last included.
struct ContentRange {
  bool spanKnown = false;  // not "*"
  std::uint64_t first = 0, last = 0;
  bool totalKnown = false;  // not "*"
  std::uint64_t total = 0;
};

// "bytes FIRST-LAST/TOTAL" or "bytes */TOTAL"; false when it is neither.
bool ParseContentRange(std::string_view value, ContentRange& range) {
  if (value.size() < 6 || !EqualsIgnoringAsciiCase(value.substr(0, 6), "bytes ")) return false;
  value = Trimmed(value.substr(6));
  const std::size_t slash = value.find('/');
  if (slash == std::string_view::npos) return false;
  const std::string_view span = Trimmed(value.substr(0, slash));
  const std::string_view total = Trimmed(value.substr(slash + 1));
  if (total != "*") {
    const std::optional<std::uint64_t> number = Number(total);
    if (!number) return false;
    range.totalKnown = true;
    range.total = *number;
  }
  if (span != "*") {
    const std::size_t dash = span.find('-');
    if (dash == std::string_view::npos) return false;
    const std::optional<std::uint64_t> first = Number(span.substr(0, dash));
    const std::optional<std::uint64_t> last = Number(span.substr(dash + 1));
    // A span that runs backwards is refused, so callers can rely on first not being above last.
    if (!first || !last || *last < *first) return false;
    range.spanKnown = true;
    range.first = *first;
    range.last = *last;
  }
  return true;
}

// The Content-Range of the header block; false when there is none that reads.
bool ContentRangeOf(std::string_view block, ContentRange& range) {
  const std::optional<std::string_view> value = FirstHeaderValue(block, "Content-Range");
  return value && ParseContentRange(*value, range);
}

}  // namespace

std::string ResumeNoteName(const std::string& target) { return PartName(target) + ".info"; }

// Gathers what can later show that a body is still the same: a strong tag or else a date as
// validator, and the full size. Either is left empty when the headers do not give it in a usable
// form.
BodyIdentity IdentityOf(std::string_view headerBlock, std::uint32_t status) {
  BodyIdentity identity;
  const std::optional<std::string_view> etag = FirstHeaderValue(headerBlock, "ETag");
  const std::optional<std::string_view> modified = FirstHeaderValue(headerBlock, "Last-Modified");
  // A date stands in only where there is no tag at all: where the tag is weak, the date is no
  // more than that either.
  if (etag && !etag->starts_with("W/") && Sendable(*etag)) {
    // Kept with its quotes, as it came; JudgeRangeAnswer tells a tag from a date by the leading
    // quote.
    identity.validator = *etag;
  } else if (!etag && modified && Sendable(*modified)) {
    identity.validator = *modified;
  }
  // In a 206 answer Content-Length covers only the part sent, so the full size has to come from
  // Content-Range.
  if (status == 206) {
    ContentRange range;
    if (ContentRangeOf(headerBlock, range) && range.totalKnown) identity.total = range.total;
  } else if (const auto length = FirstHeaderValue(headerBlock, "Content-Length");
             length && !FirstHeaderValue(headerBlock, "Transfer-Encoding")) {
    identity.total = Number(*length);
  }
  return identity;
}

bool WriteResumeNote(const std::string& target, const BodyIdentity& identity) {
  const std::string name = ResumeNoteName(target);
  // Without a validator no later answer could be matched to the kept bytes. An old note is
  // removed, so that it is not taken to describe the new part file, and this counts as success.
  if (identity.validator.empty()) {
    platform::RemoveFile(name);
    return true;
  }
  std::string text(kNoteHeading);
  text += "\nvalidator: " + identity.validator + "\n";
  if (identity.total) text += "total: " + std::to_string(*identity.total) + "\n";
  std::FILE* file = OpenNativeFile(name, "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // Closed whether or not the write succeeded, and checked on its own, since buffered bytes may
  // fail to reach the disk only now.
  const bool closed = std::fclose(file) == 0;
  if (written && closed) return true;
  // A note cut short would name no version at all, and is read as none.
  platform::RemoveFile(name);
  return false;
}

// Gives a note only if it has the heading, a validator fit to send and, where a total is named, a
// number that reads. Other lines are skipped.
std::optional<BodyIdentity> ReadResumeNote(const std::string& target) {
  std::string error;
  const std::optional<ByteBuffer> content = ReadWholeFile(ResumeNoteName(target), error);
  if (!content || content->size() > 4096) return std::nullopt;
  std::string_view rest = content->view();
  // A line counts only if its line feed is there. A note cut off within "total: 1234" therefore
  // does not pass for a total of 12.
  const auto nextLine = [&rest]() -> std::optional<std::string_view> {
    const std::size_t end = rest.find('\n');
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end + 1);
    return line;
  };
  if (nextLine() != kNoteHeading) return std::nullopt;
  BodyIdentity identity;
  while (const std::optional<std::string_view> line = nextLine()) {
    if (line->starts_with("validator: ")) {
      // 11 is the length of "validator: ", as 7 below is that of "total: ".
      identity.validator = line->substr(11);
    } else if (line->starts_with("total: ")) {
      identity.total = Number(line->substr(7));
      if (!identity.total) return std::nullopt;
    }
  }
  // An empty validator fails here too, so a note with nothing but its heading is none.
  if (!Sendable(identity.validator)) return std::nullopt;
  return identity;
}

// With 1000 bytes kept this asks for "bytes=1000-", the first missing byte onwards, as offsets
// start at 0. If-Range makes a server whose file has changed send it whole with status 200. There
// is no line end after the last line.
std::string ResumePoint::HeaderLines() const {
  std::string lines = "Range: bytes=" + std::to_string(kept) + "-";
  if (!identity.validator.empty()) lines += "\r\nIf-Range: " + identity.validator;
  return lines;
}

// A part file with bytes in it comes first, and without a readable note it gives no resume point
// at all. The finished file is considered only when checkWholeFile is set and there is no part
// file, not even an empty one.
std::optional<ResumePoint> FindResumePoint(const std::string& target, bool checkWholeFile) {
  const std::optional<std::uint64_t> partSize = platform::RegularFileSize(PartName(target));
  if (partSize && *partSize > 0) {
    std::optional<BodyIdentity> identity = ReadResumeNote(target);
    if (!identity) return std::nullopt;
    return ResumePoint{*partSize, std::move(*identity), false};
  }
  if (!checkWholeFile || partSize) return std::nullopt;
  const std::optional<std::uint64_t> size = platform::RegularFileSize(target);
  if (!size || *size == 0) return std::nullopt;
  // No validator is known for a finished file, so the request carries only the Range, starting
  // just past its end.
  return ResumePoint{*size, {}, true};
}

// Decides from the status and headers whether the body may be added to the kept bytes. A 206 is
// appended only after every check below has passed; any doubt means a restart.
RangeAnswer JudgeRangeAnswer(const ResumePoint& point, const ExchangeOutcome& soFar) {
  const std::string_view block = soFar.responseHeaders;
  if (soFar.status == 200) return RangeAnswer::kStartOver;
  ContentRange range;
  const bool ranged = ContentRangeOf(block, range);
  if (soFar.status == 416) {
    return ranged && range.totalKnown && range.total == point.kept ? RangeAnswer::kComplete
                                                                   : RangeAnswer::kRestart;
  }
  if (soFar.status != 206) return RangeAnswer::kOther;
  // A whole file without a validator cannot be known to match the server's: only its size.
  if (point.wholeFile || !ranged || !range.spanKnown || range.first != point.kept) {
    return RangeAnswer::kRestart;
  }
  // The span must reach the end of the body: with 1000 kept, 1000-4999/5000 passes as 4999 + 1 is
  // 5000, but 1000-2999/5000 does not. A total that differs from the noted one means another
  // version.
  if (range.totalKnown && ((point.identity.total && range.total != *point.identity.total) ||
                           range.last + 1 != range.total)) {
    return RangeAnswer::kRestart;
  }
  // A server that ignores If-Range gives itself away by naming another tag, or another date.
  const std::optional<std::string_view> etag = FirstHeaderValue(block, "ETag");
  // Compared only when both sides have a strong tag; an answer that names none passes this check.
  if (point.identity.validator.starts_with('"') && etag && !etag->starts_with("W/") &&
      *etag != point.identity.validator) {
    return RangeAnswer::kRestart;
  }
  const std::optional<std::string_view> modified = FirstHeaderValue(block, "Last-Modified");
  // Dates are compared as text, and only where the validator is not a tag.
  if (!point.identity.validator.starts_with('"') && modified &&
      *modified != point.identity.validator) {
    return RangeAnswer::kRestart;
  }
  return RangeAnswer::kAppend;
}

// For the last 4000 bytes of a 5000-byte file Content-Length says 4000, so a 206 takes the 5000
// from Content-Range, or gives nothing when that names no total.
std::optional<std::uint64_t> WholeSize(std::string_view headerBlock, std::uint32_t status,
                                       std::optional<std::uint64_t> contentLength) {
  if (status == 206) return IdentityOf(headerBlock, status).total;
  return contentLength;
}

}  // namespace vq::cli
