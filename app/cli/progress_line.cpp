// SPDX-License-Identifier: MIT
#include "app/cli/progress_line.h"

#include <algorithm>
#include <cinttypes>

#include "app/cli/message.h"
#include "app/cli/output_file.h"
#include "app/cli/progress_board.h"
#include "app/cli/text_columns.h"
#include "app/gbk_convert.h"

namespace vq::cli {
namespace {

// In bytes, compared with both the count so far and a known total: a 5 MiB body gets its line at
// the first update, one of unknown length only when it passes 1048576 bytes.
constexpr std::uint64_t kShownAbove = 1 << 20;
// The shortest gap between two drawings of the line; the first drawing and the final one do not
// wait for it.
constexpr auto kInterval = std::chrono::milliseconds(200);
constexpr std::size_t kPadded = 60;
constexpr auto kInterruptionWait = std::chrono::seconds(1);

std::string Size(double bytes) {
  const char* const units[] = {"B", "KiB", "MiB", "GiB", "TiB"};
  int unit = 0;
  while (bytes >= 1024 && unit < 4) {
    bytes /= 1024;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", bytes, units[unit]);
  return text;
}

// Rounds to the nearest second before splitting, so 59.6 becomes 60 and prints "1:00", and 3725
// prints "1:02:05". Seconds must not be negative, as the cast to an unsigned type has no defined
// result then.
std::string Duration(double seconds) {
  const auto whole = static_cast<std::uint64_t>(seconds + 0.5);
  char text[32];
  if (whole >= 3600) {
    std::snprintf(text, sizeof text, "%" PRIu64 ":%02u:%02u", whole / 3600,
                  static_cast<unsigned>(whole / 60 % 60), static_cast<unsigned>(whole % 60));
  } else {
    std::snprintf(text, sizeof text, "%u:%02u", static_cast<unsigned>(whole / 60),
                  static_cast<unsigned>(whole % 60));
  }
  return text;
}

}  // namespace

std::string ProgressText(std::uint64_t bytes, std::optional<std::uint64_t> total, double seconds,
                         std::uint64_t start) {
  const Arg size = Arg::Own(Size(static_cast<double>(bytes)));
  const Message amount = total ? Msg("%1 of %2", size, Arg::Own(Size(static_cast<double>(*total))))
                               : Message("%1", size);
  // Only what came after start counts towards the rate, since the rest cost no time in this run.
  // The comparison also keeps the unsigned subtraction from wrapping.
  const double arrived = bytes > start ? static_cast<double>(bytes - start) : 0;
  const double rate = seconds > 0 ? arrived / seconds : 0;
  const Arg speed = Arg::Own(RateText(rate));
  // Not patterns of the catalogue: the parts side by side.
  if (!total || *total < bytes) return Message("%1  %2", amount, speed).Localized();
  // A total below bytes has returned already, so this subtraction cannot wrap. With 2 MiB missing
  // at 1 MiB/s it gives "0:02"; without a rate there is nothing to divide by.
  const Arg remaining =
      Arg::Own(rate > 0 ? Duration(static_cast<double>(*total - bytes) / rate) : "--:--");
  return Message("%1  %2  %3", amount, speed, Msg("%1 left", remaining)).Localized();
}

std::string RateText(double bytesPerSecond) {
  return bytesPerSecond > 0 ? Size(bytesPerSecond) + "/s" : std::string("-- B/s");
}

ProgressLine::ProgressLine(std::FILE* out, bool enabled, std::optional<std::uint64_t> total,
                           std::uint64_t start, const std::string& name)
    : out_(out),
      enabled_(enabled),
      total_(total),
      started_(std::chrono::steady_clock::now()),
      start_(start),
      last_(start) {
  if (!enabled_) return;
  board_ = ProgressBoard::Shown();
  if (board_) row_ = board_->Begin(LocaleToUtf8(name), total, start);
}

ProgressLine::~ProgressLine() {
  // Both forms of Finish clear board_ once they have ended the row, so a row ended there is not
  // ended again here.
  if (board_) board_->End(row_);
}

void ProgressLine::Update(std::uint64_t bytes) {
  if (!enabled_) return;
  const std::lock_guard lock(mutex_);
  // Kept even when nothing is drawn, because the Finish without an argument takes its count from
  // here.
  last_ = bytes;
  if (finished_) return;
  if (board_) return board_->Update(row_, bytes);
  if (bytes <= kShownAbove && !(total_ && *total_ > kShownAbove)) return;
  const auto now = std::chrono::steady_clock::now();
  if (anyShown_ && now - shown_ < kInterval) return;
  shown_ = now;
  Show(bytes);
}

void ProgressLine::Finish(std::uint64_t bytes) {
  const std::lock_guard lock(mutex_);
  FinishLocked(bytes);
}

// Waits up to a second for the line's own lock and then gives the board the same limit. When
// either wait fails, finished_ and board_ stay as they were.
void ProgressLine::Finish() {
  const std::unique_lock lock(mutex_, kInterruptionWait);
  if (!lock.owns_lock()) return;
  if (board_ && !board_->EndWithin(row_, last_, kInterruptionWait)) return;
  if (board_) {
    finished_ = true;
    board_ = nullptr;
    return;
  }
  FinishLocked(last_);
}

// The caller holds mutex_. A board's row gets its last count before it is ended; a line of our own
// is ended only if it was ever shown, so a small body leaves no empty line behind.
void ProgressLine::FinishLocked(std::uint64_t bytes) {
  if (board_) {
    finished_ = true;
    board_->Update(row_, bytes);
    board_->End(row_);
    board_ = nullptr;
    return;
  }
  if (!anyShown_ || finished_) return;
  finished_ = true;
  Show(bytes);
  std::fputc('\n', out_);
  std::fflush(out_);
}

void ProgressLine::Show(std::uint64_t bytes) {
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
  // Padded so that a shorter line covers a longer one before it (a Chinese character takes two
  // columns of the 60), and never as wide as the terminal, where it would wrap.
  const std::size_t columns = std::min<std::size_t>(
      kPadded, std::max<std::size_t>(TerminalColumns(out_).value_or(kPadded + 1), 2) - 1);
  // The text has to fit in columns, or the unsigned subtraction for the padding would wrap. A
  // terminal of 80 columns gives 60 here, one of 40 gives 39, and an unknown width gives 60.
  const std::string text(FitColumns(ProgressText(bytes, total_, seconds, start_), columns));
  const std::size_t width = DisplayWidth(text);
  const std::string line = "\r" + text + std::string(columns - width, ' ');
  const std::string shown = Utf8ToLocale(line);
  std::fwrite(shown.data(), 1, shown.size(), out_);
  std::fflush(out_);
  anyShown_ = true;
}

}  // namespace vq::cli
