#include "app/cli/progress_line.h"

#include <cinttypes>

namespace vq::cli {
namespace {

constexpr std::uint64_t kShownAbove = 1 << 20;
constexpr auto kInterval = std::chrono::milliseconds(200);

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
  std::string text = Size(static_cast<double>(bytes));
  if (total) text += " of " + Size(static_cast<double>(*total));
  const double arrived = bytes > start ? static_cast<double>(bytes - start) : 0;
  const double rate = seconds > 0 ? arrived / seconds : 0;
  text += "  " + (rate > 0 ? Size(rate) + "/s" : std::string("-- B/s"));
  if (total && *total >= bytes) {
    text += rate > 0 ? "  " + Duration(static_cast<double>(*total - bytes) / rate) + " left"
                     : std::string("  --:-- left");
  }
  return text;
}

ProgressLine::ProgressLine(std::FILE* out, bool enabled, std::optional<std::uint64_t> total,
                           std::uint64_t start)
    : out_(out),
      enabled_(enabled),
      total_(total),
      started_(std::chrono::steady_clock::now()),
      start_(start),
      last_(start) {}

void ProgressLine::Update(std::uint64_t bytes) {
  if (!enabled_) return;
  const std::lock_guard lock(mutex_);
  last_ = bytes;
  if (finished_) return;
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

void ProgressLine::Finish() {
  const std::lock_guard lock(mutex_);
  FinishLocked(last_);
}

void ProgressLine::FinishLocked(std::uint64_t bytes) {
  if (!anyShown_ || finished_) return;
  finished_ = true;
  Show(bytes);
  std::fputc('\n', out_);
  std::fflush(out_);
}

void ProgressLine::Show(std::uint64_t bytes) {
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
  // Padded so that a shorter line covers a longer one before it.
  std::fprintf(out_, "\r%-60s", ProgressText(bytes, total_, seconds, start_).c_str());
  std::fflush(out_);
  anyShown_ = true;
}

}  // namespace vq::cli
