#include "app/cli/progress_line.h"

#include <cstdio>
#include <string>

namespace vq::cli {
namespace {

constexpr std::uint64_t kShownAbove = 1 << 20;
constexpr auto kRedrawEvery = std::chrono::milliseconds(250);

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

std::string Duration(double seconds) {
  const auto whole = static_cast<long long>(seconds + 0.5);
  char text[32];
  if (whole >= 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60,
                  whole % 60);
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
  }
  return text;
}

}  // namespace

ProgressLine::ProgressLine(bool enabled, std::optional<std::uint64_t> total)
    : enabled_(enabled && StandardErrorIsTerminal()),
      total_(total),
      start_(std::chrono::steady_clock::now()),
      lastDrawn_(start_) {}

ProgressLine::~ProgressLine() { Finish(); }

void ProgressLine::Update(std::uint64_t bytes) {
  lastBytes_ = bytes;
  if (!enabled_) return;
  if (!shown_ && bytes <= kShownAbove && total_.value_or(0) <= kShownAbove) return;
  const auto now = std::chrono::steady_clock::now();
  if (shown_ && now - lastDrawn_ < kRedrawEvery) return;
  lastDrawn_ = now;
  Draw(bytes);
}

void ProgressLine::Draw(std::uint64_t bytes) {
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  const double rate = seconds > 0 ? static_cast<double>(bytes) / seconds : 0;
  std::string line = Size(static_cast<double>(bytes));
  if (total_) line += " of " + Size(static_cast<double>(*total_));
  line += "  " + Size(rate) + "/s";
  if (total_ && rate > 0 && *total_ >= bytes) {
    line += "  " + Duration(static_cast<double>(*total_ - bytes) / rate) + " left";
  }
  // Blanks over what a longer earlier line left (no terminal control sequences, which not
  // every console knows).
  const std::size_t length = line.size();
  if (length < drawnLength_) line.append(drawnLength_ - length, ' ');
  drawnLength_ = length;
  std::fprintf(stderr, "\r%s", line.c_str());
  std::fflush(stderr);
  shown_ = true;
}

void ProgressLine::Finish() {
  if (!shown_) return;
  Draw(lastBytes_);
  std::fputc('\n', stderr);
  std::fflush(stderr);
  shown_ = false;
  enabled_ = false;
}

}  // namespace vq::cli
