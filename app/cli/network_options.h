// SPDX-License-Identifier: MIT
#pragma once
// The options that bound how long an exchange may take and how often it is tried, the same for
// fetch, resolve and get, and the words for what they ended.
#include <CLI/CLI.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/cli/message.h"
#include "web/exchange.h"

namespace vq::cli {

struct NetworkOptions {
  std::uint32_t connectTimeoutMs = 0;  // 0: the platform's default
  std::uint32_t maxTimeMs = 0;         // 0: none; else each exchange
  std::uint32_t lowSpeedBytes = 0;     // 0: no low-speed rule
  std::uint32_t lowSpeedMs = 30000;
  bool speedTimeGiven = false;  // --speed-time alone: a rule of 1 byte a second
  unsigned retries = 0;
  std::optional<std::uint32_t> retryDelayMs;  // a fixed wait; else 1 s doubling up to 60 s
  std::uint32_t retryMaxTimeMs = 300000;      // all the retrying of one input; 0: no bound
};

// Adds --connect-timeout, --max-time, --speed-limit, --speed-time, --retry, --retry-delay and
// --retry-max-time. options holds the command's defaults; maxTimeHelp says what --max-time
// bounds for the command.
void AddNetworkOptions(CLI::App& app, NetworkOptions& options, const std::string& maxTimeHelp);

// Adds --max-page-size SIZE (binary K, M and G suffixes).
void AddPageSizeOption(CLI::App& app, std::uint64_t& maxPageBytes);

// The low-speed rule's bytes a second; 0 for none.
std::uint32_t LowSpeedBytes(const NetworkOptions& options);

// The exchange's limits from the options: connect timeout, the low-speed rule and --max-time.
void ApplyLimits(const NetworkOptions& options, ExchangeRequest& request);

// A size as given ("64M", "512k", "1000"): binary suffixes K, M, G in either case; nullopt when
// it is no such size or 0.
std::optional<std::uint64_t> ParseSize(std::string_view text);
// A size in the largest binary unit that holds it whole: "64 MiB", "1536 KiB", "100 bytes".
std::string SizeText(std::uint64_t bytes);
// Milliseconds as seconds for people: "0.5", "30".
std::string SecondsText(std::uint64_t ms);
// Seconds as given (fractions allowed) to whole milliseconds, at least 1.
std::uint32_t Milliseconds(double seconds);

// " (slower than N bytes a second for S s)" or " (--max-time S s passed)" for an exchange the
// watchdog ended; nothing otherwise.
Message CancelNote(const ExchangeOutcome& outcome, const NetworkOptions& options);

}  // namespace vq::cli
