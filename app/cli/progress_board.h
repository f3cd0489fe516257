// SPDX-License-Identifier: MIT
#pragma once
// The progress of the downloads under way, at the foot of a terminal's standard error: one line
// each (name, bytes, total, rate, time left) redrawn in place, or one combined line where the
// console cannot move its cursor. No line is wider than the terminal, so none wraps.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/report.h"

namespace vq::cli {

// The console's own ways, kept for as long as the board is shown.
class CursorConsole {
 public:
  explicit CursorConsole(std::FILE* out);
  ~CursorConsole();
  CursorConsole(const CursorConsole&) = delete;
  CursorConsole& operator=(const CursorConsole&) = delete;
  // Whether lines above the cursor can be gone back to and written again.
  bool MovesCursor() const { return movesCursor_; }

 private:
  bool movesCursor_ = false;
#if defined(_WIN32)
  void* handle_ = nullptr;
  unsigned long restore_ = 0;  // the console mode to give back, where one was changed
  bool changed_ = false;
#endif
};

class ProgressBoard final : public FootLines {
 public:
  // Shows nothing unless enabled; while shown it keeps below every other line of the program.
  ProgressBoard(std::FILE* out, bool enabled);
  ~ProgressBoard() override;
  ProgressBoard(const ProgressBoard&) = delete;
  ProgressBoard& operator=(const ProgressBoard&) = delete;

  // The board that progress lines show on, while one is; null otherwise.
  static ProgressBoard* Shown();

  // Safe on any thread. A download's line shows once its body is known to pass 1 MiB; when it
  // ends, its last state stays as a line of its own.
  // start: the bytes a continued body already had.
  std::size_t Begin(const std::string& utf8Name, std::optional<std::uint64_t> total,
                    std::uint64_t start = 0);
  void Update(std::size_t row, std::uint64_t bytes);
  void End(std::size_t row);
  // Update and End for an interruption's thread: false, nothing done, when the output lock was
  // not had within wait.
  bool EndWithin(std::size_t row, std::uint64_t bytes, std::chrono::milliseconds wait);

  void Erase() override;
  void Draw() override;

 private:
  struct Row {
    std::size_t id;
    std::string name;
    std::optional<std::uint64_t> total;
    std::uint64_t bytes = 0;
    std::uint64_t start = 0;
    std::chrono::steady_clock::time_point started;
  };
  std::vector<const Row*> ShownRows() const;
  std::string RowText(const Row& row, std::size_t width) const;
  std::string CombinedText(std::size_t width) const;
  std::size_t Width() const;

  std::FILE* out_;
  bool enabled_;
  std::unique_ptr<CursorConsole> console_;
  std::vector<Row> rows_;
  std::size_t nextId_ = 0;
  std::size_t linesShown_ = 0;     // in place: lines drawn below the last other line
  std::size_t combinedShown_ = 0;  // combined: columns of the line drawn
  std::chrono::steady_clock::time_point drawn_{};
};

}  // namespace vq::cli
