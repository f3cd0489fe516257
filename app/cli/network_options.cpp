// SPDX-License-Identifier: MIT
#include "app/cli/network_options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace vq::cli {
namespace {

constexpr std::uint32_t kMaxU32 = std::numeric_limits<std::uint32_t>::max();

std::optional<double> SecondsValue(const std::string& value) {
  char* end = nullptr;
  const double seconds = std::strtod(value.c_str(), &end);
  if (value.empty() || *end != '\0' || !std::isfinite(seconds) || seconds < 0) return std::nullopt;
  return seconds;
}

// No word of its own in the option's name column; a message that names the value.
CLI::Validator Seconds(bool zeroAllowed) {
  return CLI::Validator(
      [zeroAllowed](std::string& value) {
        const std::optional<double> seconds = SecondsValue(value);
        if (seconds && (*seconds > 0 || zeroAllowed)) return std::string();
        return (zeroAllowed ? Msg("takes a number of seconds, 0 or more, not '%1'", Native(value))
                            : Msg("takes a number of seconds above 0, not '%1'", Native(value)))
            .Localized();
      },
      "");
}

CLI::Validator Size(std::uint64_t max) {
  return CLI::Validator(
      [max](std::string& value) {
        const std::optional<std::uint64_t> size = ParseSize(value);
        if (size && *size <= max) return std::string();
        return Msg("takes a size above 0 (a number of bytes, or with K, M or G), not '%1'",
                   Native(value))
            .Localized();
      },
      "");
}

}  // namespace

std::uint32_t Milliseconds(double seconds) {
  const double ms = std::ceil(seconds * 1000.0);
  return static_cast<std::uint32_t>(std::clamp(ms, 1.0, static_cast<double>(kMaxU32)));
}

std::optional<std::uint64_t> ParseSize(std::string_view text) {
  int shift = 0;
  if (!text.empty()) {
    switch (std::tolower(static_cast<unsigned char>(text.back()))) {
      case 'k':
        shift = 10;
        break;
      case 'm':
        shift = 20;
        break;
      case 'g':
        shift = 30;
        break;
      default:
        break;
    }
    if (shift != 0) text.remove_suffix(1);
  }
  std::uint64_t number = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || number == 0 ||
      number > (std::numeric_limits<std::uint64_t>::max() >> shift)) {
    return std::nullopt;
  }
  return number << shift;
}

std::string SizeText(std::uint64_t bytes) {
  constexpr const char* kUnits[] = {"GiB", "MiB", "KiB"};
  for (int i = 0; i < 3; ++i) {
    const int shift = 30 - 10 * i;
    const std::uint64_t unit = std::uint64_t{1} << shift;
    if (bytes >= unit && bytes % unit == 0) {
      return std::to_string(bytes >> shift) + " " + kUnits[i];
    }
  }
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

std::string SecondsText(std::uint64_t ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(ms) / 1000.0);
  return text;
}

void AddNetworkOptions(CLI::App& app, NetworkOptions& options, const std::string& maxTimeHelp) {
  const auto milliseconds = [](std::uint32_t& into) {
    return [&into](const std::string& value) { into = Milliseconds(*SecondsValue(value)); };
  };
  app.add_option_function<std::string>("--connect-timeout", milliseconds(options.connectTimeoutMs),
                                       Tr("give up connecting (TLS included) after S seconds "
                                          "(default 60)"))
      ->type_name("S")
      ->check(Seconds(false));
  app.add_option_function<std::string>("--max-time", milliseconds(options.maxTimeMs), maxTimeHelp)
      ->type_name("S")
      ->check(Seconds(false));
  app.add_option_function<std::string>(
         "--speed-limit",
         [&options](const std::string& value) {
           options.lowSpeedBytes = static_cast<std::uint32_t>(*ParseSize(value));
         },
         Tr("give up an exchange slower than BYTES a second for --speed-time seconds"))
      ->type_name("BYTES")
      ->check(Size(kMaxU32));
  app.add_option_function<std::string>(
         "--speed-time",
         [&options](const std::string& value) {
           options.lowSpeedMs = Milliseconds(*SecondsValue(value));
           options.speedTimeGiven = true;
         },
         Tr("the time over which --speed-limit is judged (default 30)"))
      ->type_name("S")
      ->check(Seconds(false));
  app.add_option("--retry", options.retries,
                 Msg("try a transient failure again up to N times (default %1)", options.retries)
                     .Localized())
      ->check(CLI::Range(0u, 1000u))
      ->option_text("N");
  app.add_option_function<std::string>(
         "--retry-delay",
         [&options](const std::string& value) {
           const double seconds = *SecondsValue(value);
           options.retryDelayMs = seconds == 0 ? 0 : Milliseconds(seconds);
         },
         Tr("wait S seconds before each retry (default 1, doubling up to 60, or what the "
            "server's Retry-After asks up to 60)"))
      ->type_name("S")
      ->check(Seconds(true));
  app.add_option_function<std::string>(
         "--retry-max-time",
         [&options](const std::string& value) {
           const double seconds = *SecondsValue(value);
           options.retryMaxTimeMs = seconds == 0 ? 0 : Milliseconds(seconds);
         },
         Tr("no retry after S seconds spent on one input (default 300; 0: no bound)"))
      ->type_name("S")
      ->check(Seconds(true));
}

void AddPageSizeOption(CLI::App& app, std::uint64_t& maxPageBytes) {
  app.add_option_function<std::string>(
         "--max-page-size",
         [&maxPageBytes](const std::string& value) { maxPageBytes = *ParseSize(value); },
         Msg("give up a share page larger than SIZE bytes (K, M, G allowed; default %1)",
             Arg::Own(SizeText(maxPageBytes)))
             .Localized())
      ->type_name("SIZE")
      ->check(Size(std::numeric_limits<std::uint64_t>::max()));
}

std::uint32_t LowSpeedBytes(const NetworkOptions& options) {
  // --speed-time alone, as in other tools: a rule of one byte a second.
  if (options.lowSpeedBytes == 0 && options.speedTimeGiven) return 1;
  return options.lowSpeedBytes;
}

void ApplyLimits(const NetworkOptions& options, ExchangeRequest& request) {
  request.connectTimeoutMs = options.connectTimeoutMs;
  request.maxTimeMs = options.maxTimeMs;
  request.lowSpeedBytes = LowSpeedBytes(options);
  request.lowSpeedMs = request.lowSpeedBytes != 0 ? options.lowSpeedMs : 0;
}

Message CancelNote(const ExchangeOutcome& outcome, const NetworkOptions& options) {
  if (outcome.tooSlow) {
    const Arg seconds = Arg::Own(SecondsText(options.lowSpeedMs));
    if (LowSpeedBytes(options) == 1) return Msg(" (slower than 1 byte a second for %1 s)", seconds);
    return Msg(" (slower than %1 bytes a second for %2 s)", LowSpeedBytes(options), seconds);
  }
  if (outcome.cancelled) {
    return Msg(" (--max-time %1 s passed)", Arg::Own(SecondsText(options.maxTimeMs)));
  }
  return Message();
}

}  // namespace vq::cli
