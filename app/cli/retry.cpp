// SPDX-License-Identifier: MIT
#include "app/cli/retry.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>
#include <thread>

#include "app/cli/platform_errors.h"
#include "app/cli/report.h"
#include "text/ascii_case.h"
#include "web/response_header_scan.h"
#include "web/wininet.h"

namespace vq::cli {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Decides whether an ended exchange deserves another try and how long to wait first.
// TransientReason sorts the outcome, Wait picks the pause, and WouldRetry joins both with the
// retry count and the time limits without changing anything. RetryNow then reports, sleeps on the
// calling thread and counts. made_ is the one state that changes; it sets both the doubling wait
// and the number left, so one Retries object has to serve all tries of an input.
constexpr milliseconds kFirstWait = seconds(1);
constexpr milliseconds kLongestWait = seconds(60);

// Each code accepted here needs an entry in FindPlatformError, whose result TransientReason
// dereferences without a check.
bool TransientError(std::uint32_t error) {
  using namespace wininet;
  return error == ERROR_INTERNET_CANNOT_CONNECT || error == ERROR_INTERNET_TIMEOUT ||
         error == ERROR_INTERNET_OPERATION_CANCELLED ||
         error == ERROR_INTERNET_CONNECTION_ABORTED || error == ERROR_INTERNET_CONNECTION_RESET;
}

std::optional<int> Number(std::string_view text) {
  int value = 0;
  // from_chars stops at the first character it cannot use, so the end is compared too: "12x" gives
  // nothing rather than 12, as does a value too large for an int.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// "Sun, 06 Nov 1994 08:49:37 GMT", the one date form senders must use.
std::optional<std::chrono::system_clock::time_point> HttpDate(std::string_view text) {
  constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Checked first because the fixed offsets below rely on all 29 characters being there. The
  // weekday name is not compared with the date.
  if (text.size() != 29 || text.substr(3, 2) != ", " || text.substr(25) != " GMT") {
    return std::nullopt;
  }
  const auto month = std::find(kMonths.begin(), kMonths.end(), text.substr(8, 3));
  const std::optional<int> day = Number(text.substr(5, 2)), year = Number(text.substr(12, 4)),
                           hour = Number(text.substr(17, 2)), minute = Number(text.substr(20, 2)),
                           second = Number(text.substr(23, 2));
  // Second 60 is let through for a leap second; the sum below carries it into the next minute.
  if (month == kMonths.end() || !day || !year || !hour || !minute || !second || text[19] != ':' ||
      text[22] != ':' || *hour > 23 || *minute > 59 || *second > 60) {
    return std::nullopt;
  }
  const std::chrono::year_month_day date{
      std::chrono::year(*year),
      std::chrono::month(static_cast<unsigned>(month - kMonths.begin() + 1)),
      std::chrono::day(static_cast<unsigned>(*day))};
  if (!date.ok()) return std::nullopt;
  return std::chrono::sys_days(date) + std::chrono::hours(*hour) + std::chrono::minutes(*minute) +
         seconds(*second);
}

}  // namespace

bool TransientStatus(std::uint32_t status) {
  return status == 408 || status == 429 || status == 500 || status == 502 || status == 503 ||
         status == 504;
}

std::optional<Message> TransientReason(const ExchangeOutcome& outcome) {
  // A sink that failed would fail again, whatever the server sends, so this comes before the
  // network reasons.
  if (!outcome.opened || outcome.sinkFailed) return std::nullopt;
  if (outcome.tooSlow) return Msg("too slow");
  if (outcome.cancelled) return Msg("timed out");
  if (!outcome.responded) {
    if (!TransientError(outcome.error)) return std::nullopt;
    return Msg(FindPlatformError(outcome.error)->words);
  }
  if (TransientStatus(outcome.status)) return Msg("HTTP %1", outcome.status);
  // A 2xx that is not complete is the one case left for the cut-body message.
  if (outcome.status < 200 || outcome.status >= 300 || outcome.complete) return std::nullopt;
  return Msg("cut short after %1 bytes", BodyCount(outcome));
}

std::optional<milliseconds> RetryAfter(std::string_view block,
                                       std::chrono::system_clock::time_point now) {
  const std::optional<std::string_view> found = FirstHeaderValue(block, "Retry-After");
  if (!found) return std::nullopt;
  const std::string_view value = *found;
  if (value.find_first_not_of("0123456789") == std::string_view::npos) {
    // More digits than a wait could need are just a long wait.
    if (value.empty()) return std::nullopt;
    if (value.size() > 9) return milliseconds(seconds(999999999));
    // At most nine digits reach this line, so the value fits an int and Number has a result to
    // dereference.
    return milliseconds(seconds(*Number(value)));
  }
  const std::optional<std::chrono::system_clock::time_point> date = HttpDate(value);
  if (!date) return std::nullopt;
  // A date already past means no wait, not a negative one.
  return std::max(milliseconds(0), std::chrono::duration_cast<milliseconds>(*date - now));
}

// Only a reference to the options is kept, so they must outlive this object.
Retries::Retries(const NetworkOptions& options, Clock::time_point started)
    : options_(options), started_(started) {}

// A delay set in the options wins and is not capped; next comes the server's Retry-After, cut to
// 60 s.
milliseconds Retries::Wait(const ExchangeOutcome& outcome) const {
  if (options_.retryDelayMs) return milliseconds(*options_.retryDelayMs);
  if (outcome.responded) {
    if (const auto asked = RetryAfter(outcome.responseHeaders, std::chrono::system_clock::now())) {
      return std::min(*asked, kLongestWait);
    }
  }
  // Doubles from 1 s: 1, 2, 4, 8, 16, 32, then 64 cut to 60. Stopping the shift at 6 keeps it in
  // range however many retries were made.
  return std::min<milliseconds>(kFirstWait * (1 << std::min(made_, 6u)), kLongestWait);
}

bool Retries::WouldRetry(const ExchangeOutcome& outcome,
                         std::optional<Clock::time_point> deadline) const {
  if (made_ >= options_.retries || !TransientReason(outcome)) return false;
  const Clock::time_point next = Clock::now() + Wait(outcome);
  // A zero retryMaxTimeMs sets no bound. A wait ending exactly on this bound is accepted, one
  // ending exactly on the deadline is not.
  if (options_.retryMaxTimeMs != 0 && next > started_ + milliseconds(options_.retryMaxTimeMs)) {
    return false;
  }
  return !deadline || next < *deadline;
}

bool Retries::Again(const ExchangeOutcome& outcome, std::string_view gbkAddress,
                    std::optional<Clock::time_point> deadline) {
  if (!WouldRetry(outcome, deadline)) return false;
  RetryNow(outcome, gbkAddress);
  return true;
}

void Retries::RetryNow(const ExchangeOutcome& outcome, std::string_view gbkAddress) {
  const milliseconds wait = Wait(outcome);
  // Said before made_ grows, so the number left includes this retry: with 3 allowed and 1 made, "2
  // of 3 left".
  Say(Msg("retrying %1 in %2 s (%3), %4 of %5 left", Gbk(gbkAddress),
          Arg::Own(SecondsText(static_cast<std::uint64_t>(wait.count()))),
          TransientReason(outcome).value_or(Message()), options_.retries - made_,
          options_.retries));
  ++made_;
  std::this_thread::sleep_for(wait);
}

}  // namespace vq::cli
