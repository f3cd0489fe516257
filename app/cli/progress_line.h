#pragma once
// The progress line on standard error while a long body arrives: bytes so far, the total when
// known, the rate and the time left. Shown only when enabled, when standard error is a
// terminal, and once the body is known to be longer than 1 MiB.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace vq::cli {

class ProgressLine {
 public:
  ProgressLine(bool enabled, std::optional<std::uint64_t> total);
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;
  ~ProgressLine();

  // Redrawn at most a few times a second.
  void Update(std::uint64_t bytes);
  // The last figures stay on their line, and the cursor moves past it.
  void Finish();

 private:
  void Draw(std::uint64_t bytes);

  bool enabled_;
  std::optional<std::uint64_t> total_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastDrawn_;
  std::uint64_t lastBytes_ = 0;
  std::size_t drawnLength_ = 0;
  bool shown_ = false;
};

// Whether standard error is a terminal.
bool StandardErrorIsTerminal();

}  // namespace vq::cli
