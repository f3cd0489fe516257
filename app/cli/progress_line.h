// SPDX-License-Identifier: MIT
#pragma once
// The progress line on standard error while a large body arrives: bytes so far, the total when
// it is known, the rate and the time left.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>

namespace vq::cli {

// The line's text (without the carriage return that starts it), for bytes after seconds, of
// which start were there before (a continued body).
std::string ProgressText(std::uint64_t bytes, std::optional<std::uint64_t> total, double seconds,
                         std::uint64_t start = 0);
// "1.2 MiB/s", or "-- B/s" while nothing is known.
std::string RateText(double bytesPerSecond);

class ProgressBoard;

class ProgressLine {
 public:
  // Shows nothing unless enabled, and nothing until the body is known to pass 1 MiB. Bytes
  // count from start (what a continued body already had). While a progress board is shown,
  // the line is the board's, named so.
  ProgressLine(std::FILE* out, bool enabled, std::optional<std::uint64_t> total,
               std::uint64_t start = 0, const std::string& name = {});
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;
  void Update(std::uint64_t bytes);
  // Shows the last state and ends the line, when anything was shown; once. Also from another
  // thread (an interruption's).
  void Finish(std::uint64_t bytes);
  // The interruption's: gives up after a short wait for a lock that a thread blocked on a write
  // holds.
  void Finish();

 private:
  void Show(std::uint64_t bytes);
  void FinishLocked(std::uint64_t bytes);

  std::FILE* out_;
  bool enabled_;
  std::optional<std::uint64_t> total_;
  std::chrono::steady_clock::time_point started_;
  std::chrono::steady_clock::time_point shown_{};
  bool anyShown_ = false;
  bool finished_ = false;
  std::uint64_t start_;
  std::uint64_t last_;
  std::timed_mutex mutex_;
  ProgressBoard* board_ = nullptr;
  std::size_t row_ = 0;
};

}  // namespace vq::cli
