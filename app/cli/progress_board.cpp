// SPDX-License-Identifier: MIT
#include "app/cli/progress_board.h"

#include <algorithm>

#include "app/cli/output_file.h"
#include "app/cli/progress_line.h"
#include "app/cli/text_columns.h"
#include "app/gbk_convert.h"

namespace vq::cli {
namespace {

constexpr std::uint64_t kShownAbove = 1 << 20;
constexpr auto kInterval = std::chrono::milliseconds(200);
constexpr std::size_t kDefaultWidth = 80;
constexpr std::size_t kLeastName = 12;

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The name shortened, with a mark, until name and rest fit the width together.
std::string Fitted(const std::string& name, const std::string& rest, std::size_t width) {
  const std::size_t restWidth = DisplayWidth(rest);
  if (DisplayWidth(name) + restWidth <= width) return name + rest;
  if (restWidth + 2 > width) return std::string(FitColumns(name + rest, width));
  return std::string(FitColumns(name, width - restWidth - 1)) + "~" + rest;
}

// The name and as many of the figures (two blanks before each) as leave room for some of the
// name, the last ones given up first.
std::string FittedRow(const std::string& name, const std::string& figures, std::size_t width) {
  std::string rest = "  " + figures;
  const std::size_t least = std::min(DisplayWidth(name), kLeastName);
  while (DisplayWidth(rest) + least > width) {
    const std::size_t cut = rest.rfind("  ");
    if (cut == 0 || cut == std::string::npos) break;
    rest.resize(cut);
  }
  return Fitted(name, rest, width);
}

ProgressBoard* shownBoard = nullptr;

}  // namespace

ProgressBoard::ProgressBoard(std::FILE* out, bool enabled) : out_(out), enabled_(enabled) {
  if (!enabled_) return;
  console_ = std::make_unique<CursorConsole>(out_);
  WithOutputLock([this] {
    SetFootLines(this);
    shownBoard = this;
  });
}

ProgressBoard::~ProgressBoard() {
  if (!enabled_) return;
  WithOutputLock([this] {
    Erase();
    SetFootLines(nullptr);
    shownBoard = nullptr;
  });
}

ProgressBoard* ProgressBoard::Shown() {
  ProgressBoard* board = nullptr;
  WithOutputLock([&] { board = shownBoard; });
  return board;
}

std::size_t ProgressBoard::Begin(const std::string& utf8Name, std::optional<std::uint64_t> total,
                                 std::uint64_t start) {
  std::size_t id = 0;
  if (!enabled_) return id;
  WithOutputLock([&] {
    id = nextId_++;
    rows_.push_back(
        {id, ControlsEncoded(utf8Name), total, start, start, std::chrono::steady_clock::now()});
  });
  return id;
}

void ProgressBoard::Update(std::size_t row, std::uint64_t bytes) {
  if (!enabled_) return;
  WithOutputLock([&] {
    const auto found =
        std::find_if(rows_.begin(), rows_.end(), [row](const Row& r) { return r.id == row; });
    if (found == rows_.end()) return;
    found->bytes = bytes;
    if (bytes <= kShownAbove && !(found->total && *found->total > kShownAbove)) return;
    if (std::chrono::steady_clock::now() - drawn_ < kInterval) return;
    Erase();
    Draw();
  });
}

void ProgressBoard::End(std::size_t row) {
  if (!enabled_) return;
  WithOutputLock([&] {
    const auto found =
        std::find_if(rows_.begin(), rows_.end(), [row](const Row& r) { return r.id == row; });
    if (found == rows_.end()) return;
    const bool shown = found->bytes > kShownAbove || (found->total && *found->total > kShownAbove);
    Erase();
    if (shown) {
      const std::string last = RowText(*found, Width()) + "\n";
      std::fputs(Utf8ToLocale(last).c_str(), out_);
    }
    rows_.erase(found);
    Draw();
  });
}

bool ProgressBoard::EndWithin(std::size_t row, std::uint64_t bytes,
                              std::chrono::milliseconds wait) {
  if (!enabled_) return true;
  return WithOutputLockFor(wait, [&] {
    Update(row, bytes);
    End(row);
  });
}

std::vector<const ProgressBoard::Row*> ProgressBoard::ShownRows() const {
  std::vector<const Row*> shown;
  for (const Row& row : rows_) {
    if (row.bytes > kShownAbove || (row.total && *row.total > kShownAbove)) shown.push_back(&row);
  }
  return shown;
}

std::size_t ProgressBoard::Width() const {
  // The last column is left free: a line that fills it would wrap on some terminals.
  return std::max<std::size_t>(TerminalColumns(out_).value_or(kDefaultWidth), 2) - 1;
}

std::string ProgressBoard::RowText(const Row& row, std::size_t width) const {
  return FittedRow(row.name, ProgressText(row.bytes, row.total, Seconds(row.started), row.start),
                   width);
}

// The rate of all together, then each download's name and share done, each name shortened to
// its part of the width.
std::string ProgressBoard::CombinedText(std::size_t width) const {
  const std::vector<const Row*> shown = ShownRows();
  if (shown.empty()) return {};
  double rate = 0;
  for (const Row* row : shown) {
    const double seconds = Seconds(row->started);
    if (seconds > 0) rate += static_cast<double>(row->bytes - row->start) / seconds;
  }
  std::string text = RateText(rate);
  const std::size_t used = DisplayWidth(text);
  const std::size_t each = width > used ? (width - used) / shown.size() : 0;
  for (const Row* row : shown) {
    std::string done;
    if (row->total && *row->total > 0) {
      done =
          " " + std::to_string(std::min<std::uint64_t>(100, row->bytes * 100 / *row->total)) + "%";
    }
    if (each > 2) text += "  " + Fitted(row->name, done, each - 2);
  }
  return std::string(FitColumns(text, width));
}

void ProgressBoard::Erase() {
  if (console_->MovesCursor()) {
    if (linesShown_ == 0) return;
    std::fprintf(out_, "\x1b[%zuA\r\x1b[J", linesShown_);
    linesShown_ = 0;
  } else {
    if (combinedShown_ == 0) return;
    std::fprintf(out_, "\r%*s\r", static_cast<int>(combinedShown_), "");
    combinedShown_ = 0;
  }
  std::fflush(out_);
}

void ProgressBoard::Draw() {
  const std::size_t width = Width();
  drawn_ = std::chrono::steady_clock::now();
  if (console_->MovesCursor()) {
    std::string lines;
    for (const Row* row : ShownRows()) lines += "\r" + RowText(*row, width) + "\x1b[K\n";
    linesShown_ = ShownRows().size();
    std::fputs(Utf8ToLocale(lines).c_str(), out_);
  } else {
    const std::string line = CombinedText(width);
    combinedShown_ = DisplayWidth(line);
    std::fputs(Utf8ToLocale("\r" + line).c_str(), out_);
  }
  std::fflush(out_);
}

}  // namespace vq::cli
