#pragma once
// The progress line on standard error while a large body arrives: bytes so far, the total when
// it is known, the rate and the time left.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace vq::cli {

// The line's text (without the carriage return that starts it), for bytes after seconds.
std::string ProgressText(std::uint64_t bytes, std::optional<std::uint64_t> total, double seconds);

class ProgressLine {
 public:
  // Shows nothing unless enabled, and nothing until the body is known to pass 1 MiB.
  ProgressLine(std::FILE* out, bool enabled, std::optional<std::uint64_t> total);
  void Update(std::uint64_t bytes);
  // Shows the last state and ends the line, when anything was shown.
  void Finish(std::uint64_t bytes);

 private:
  void Show(std::uint64_t bytes);

  std::FILE* out_;
  bool enabled_;
  std::optional<std::uint64_t> total_;
  std::chrono::steady_clock::time_point started_;
  std::chrono::steady_clock::time_point shown_{};
  bool anyShown_ = false;
};

}  // namespace vq::cli
