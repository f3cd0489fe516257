// SPDX-License-Identifier: MIT
#pragma once
// Which failures of an exchange are worth another try, and the waits between the tries of one
// input.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

#include "app/cli/message.h"
#include "app/cli/network_options.h"
#include "web/exchange.h"

namespace vq::cli {

// Why the exchange is worth another try: a connect failure, a timeout, a reset, a cut body, or
// HTTP 408, 429, 500, 502, 503 or 504. Nothing for a success or a permanent failure (any other
// status, a certificate, a name that does not resolve).
std::optional<Message> TransientReason(const ExchangeOutcome& outcome);

// HTTP 408, 429, 500, 502, 503 and 504.
bool TransientStatus(std::uint32_t status);

// The wait that a Retry-After line of the header block asks for, as seconds or as an HTTP date
// (against now); nothing when there is none or it cannot be read.
std::optional<std::chrono::milliseconds> RetryAfter(std::string_view headerBlock,
                                                    std::chrono::system_clock::time_point now);

// The retrying of one input, under the options' count, waits and bound.
class Retries {
 public:
  using Clock = std::chrono::steady_clock;
  Retries(const NetworkOptions& options, Clock::time_point started);

  // Whether a try that ended so is tried again: a transient failure with a retry left, whose
  // wait ends within the input's bound and before deadline (the latest moment a try may begin).
  bool WouldRetry(const ExchangeOutcome& outcome,
                  std::optional<Clock::time_point> deadline = std::nullopt) const;
  // When WouldRetry, RetryNow and true; otherwise false at once.
  bool Again(const ExchangeOutcome& outcome, std::string_view gbkAddress,
             std::optional<Clock::time_point> deadline = std::nullopt);
  // After WouldRetry said so: says so on standard error ("retrying ADDRESS in 2 s (HTTP 503),
  // 2 of 3 left"), waits and counts the retry.
  void RetryNow(const ExchangeOutcome& outcome, std::string_view gbkAddress);
  // The wait before the next retry after a try that ended so.
  std::chrono::milliseconds Wait(const ExchangeOutcome& outcome) const;

 private:
  const NetworkOptions& options_;
  Clock::time_point started_;
  unsigned made_ = 0;
};

}  // namespace vq::cli
