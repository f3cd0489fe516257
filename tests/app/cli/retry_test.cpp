// SPDX-License-Identifier: MIT
// Which failures are tried again, after what wait, and the sizes and times the network options
// read and print.
#include "app/cli/retry.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "app/cli/network_options.h"
#include "web/wininet.h"

namespace vq::cli {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

// Each of the extraHeaders must bring its own line end, or it would run into the Content-Length
// line that follows.
ExchangeOutcome Answered(std::uint32_t status, bool complete = true,
                         std::string_view extraHeaders = "") {
  ExchangeOutcome outcome;
  outcome.opened = outcome.responded = true;
  outcome.status = status;
  outcome.complete = complete;
  outcome.responseHeaders = "HTTP/1.1 " + std::to_string(status) + " X\r\n" +
                            std::string(extraHeaders) + "Content-Length: 10\r\n";
  return outcome;
}

// An exchange that was opened and got no answer, so the error code is all there is to judge it by.
ExchangeOutcome Unanswered(std::uint32_t error) {
  ExchangeOutcome outcome;
  outcome.opened = true;
  outcome.error = error;
  return outcome;
}

TEST(RetryTest, TransientFailuresOnly) {
  using namespace wininet;
  // Both counts appear in the reason: "cut short after 3 of 10 bytes".
  ExchangeOutcome cut = Answered(200, false);
  cut.bodyBytes = 3;
  cut.contentLength = 10;
  ExchangeOutcome slow = Answered(200, false);
  // Both flags are set, and the reason must be the slowness. The next outcome is cancelled without
  // tooSlow and reads "timed out".
  slow.cancelled = slow.tooSlow = true;
  ExchangeOutcome timedOut = Unanswered(ERROR_INTERNET_OPERATION_CANCELLED);
  timedOut.cancelled = true;
  // Differs from a cut body in sinkFailed: the receiving side refused the data, so the incomplete
  // 200 is not tried again.
  ExchangeOutcome refused = Answered(200, false);
  refused.sinkFailed = true;
  struct Case {
    const char* name;
    ExchangeOutcome outcome;
    std::optional<std::string> reason;
  };
  // Being a 5xx is not enough: 503 and 504 are tried again, 501 is not. An unknown authority and
  // an unresolved name are also final.
  const Case cases[] = {
      {"503", Answered(503), "HTTP 503"},
      {"408", Answered(408), "HTTP 408"},
      {"429", Answered(429), "HTTP 429"},
      {"504", Answered(504), "HTTP 504"},
      {"cut body", cut, "cut short after 3 of 10 bytes"},
      {"too slow", slow, "too slow"},
      {"timed out", timedOut, "timed out"},
      {"cannot connect", Unanswered(ERROR_INTERNET_CANNOT_CONNECT), "cannot connect"},
      {"reset", Unanswered(ERROR_INTERNET_CONNECTION_RESET), "connection reset"},
      {"platform timeout", Unanswered(ERROR_INTERNET_TIMEOUT), "timed out"},
      {"200", Answered(200), std::nullopt},
      {"404", Answered(404), std::nullopt},
      {"501", Answered(501), std::nullopt},
      {"certificate", Unanswered(ERROR_INTERNET_INVALID_CA), std::nullopt},
      {"name not resolved", Unanswered(ERROR_INTERNET_NAME_NOT_RESOLVED), std::nullopt},
      {"never sent", ExchangeOutcome{}, std::nullopt},
      {"refused by its own sink", refused, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<Message> reason = TransientReason(c.outcome);
    // Once both are known to agree, the test of reason below also covers the read of c.reason.
    ASSERT_EQ(reason.has_value(), c.reason.has_value());
    if (reason) {
      EXPECT_EQ(reason->English(), *c.reason);
    }
  }
}

TEST(RetryTest, RetryAfterInSecondsOrAsADate) {
  // Sun, 06 Nov 1994 08:49:37 GMT
  const auto now = std::chrono::sys_days(std::chrono::year(1994) / 11 / 6) + 8h + 49min + 30s;
  struct Case {
    std::string line;
    std::optional<milliseconds> wait;
  };
  // The huge count is held to 999999999 s, which still fits in milliseconds. The name matches in
  // any case but must match whole, so X-Retry-After does not count, and a date that does not
  // exist, 31 February, is refused.
  const Case cases[] = {
      {"Retry-After: 5\r\n", 5s},
      {"retry-after:   0  \r\n", 0s},
      {"Retry-After: Sun, 06 Nov 1994 08:49:37 GMT\r\n", 7s},
      {"Retry-After: Sun, 06 Nov 1994 08:49:00 GMT\r\n", 0s},  // past: at once
      {"Retry-After: 99999999999999\r\n", milliseconds(999999999000)},
      {"Retry-After: soon\r\n", std::nullopt},
      {"Retry-After: -3\r\n", std::nullopt},
      {"Retry-After: Sun, 31 Feb 1994 08:49:37 GMT\r\n", std::nullopt},
      {"X-Retry-After: 5\r\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(RetryAfter(Answered(503, true, c.line).responseHeaders, now), c.wait);
  }
}

// 1 s, doubling up to 60 s; what the server asks up to 60 s; a fixed wait above both. The count
// and the input's bound each end the retrying.
TEST(RetryTest, WaitsAndBounds) {
  // The changes made to options further down take effect in retries, which reads them through its
  // constructor's argument. The options must therefore outlive it.
  NetworkOptions options;
  // Eight are used up by the loop and the ninth by the last Again, after which no more are
  // allowed.
  options.retries = 9;
  options.retryMaxTimeMs = 0;
  Retries retries(options, Retries::Clock::now());
  std::vector<milliseconds> waits;
  options.retryDelayMs = 0;  // so that the retries below take no time
  // Each pass first clears the fixed delay to read the computed wait, then sets it to 0 so that
  // Again returns at once. Again moves the count on; Wait only reads it, so it can be called
  // freely.
  for (int i = 0; i < 8; ++i) {
    options.retryDelayMs.reset();
    waits.push_back(retries.Wait(Answered(503)));
    options.retryDelayMs = 0;
    ASSERT_TRUE(retries.Again(Answered(503), "http://x/"));
  }
  // The seventh wait would be 64 s and is held to 60 s.
  EXPECT_EQ(waits, (std::vector<milliseconds>{1s, 2s, 4s, 8s, 16s, 32s, 60s, 60s}));
  options.retryDelayMs.reset();
  // By now the computed wait is 60 s, so 7 s shows that the server's shorter wish is followed. A
  // wish of 600 s is held to 60 s.
  EXPECT_EQ(retries.Wait(Answered(429, true, "Retry-After: 7\r\n")), 7s);
  EXPECT_EQ(retries.Wait(Answered(429, true, "Retry-After: 600\r\n")), 60s);
  options.retryDelayMs = 2500;
  EXPECT_EQ(retries.Wait(Answered(429, true, "Retry-After: 7\r\n")), 2500ms);

  options.retryDelayMs = 0;
  EXPECT_TRUE(retries.WouldRetry(Answered(503)));
  EXPECT_FALSE(retries.WouldRetry(Answered(404)));
  ASSERT_TRUE(retries.Again(Answered(503), "http://x/"));
  EXPECT_FALSE(retries.WouldRetry(Answered(503))) << "all 9 made";

  NetworkOptions bounded;
  bounded.retries = 3;
  // The first wait of 1 s fits within 1500 ms, while the 2 s the server asks for does not. A
  // deadline 500 ms away rules out even the 1 s.
  bounded.retryMaxTimeMs = 1500;
  Retries soon(bounded, Retries::Clock::now());
  EXPECT_TRUE(soon.WouldRetry(Answered(503)));
  EXPECT_FALSE(soon.WouldRetry(Answered(503, true, "Retry-After: 2\r\n"))) << "past the bound";
  EXPECT_FALSE(soon.WouldRetry(Answered(503), Retries::Clock::now() + 500ms)) << "past deadline";
}

TEST(NetworkOptionsTest, SizesAndSeconds) {
  struct Case {
    const char* text;
    std::optional<std::uint64_t> size;
  };
  // The last two overflow in different places. The twenty nines do not fit in 64 bits as digits.
  // 17179869184 does, being 2^34, but times 2^30 it is 2^64, one more than fits.
  const Case cases[] = {
      {"1000", 1000},
      {"64M", 64ull << 20},
      {"512k", 512ull << 10},
      {"2G", 2ull << 30},
      {"0", {}},
      {"", {}},
      {"M", {}},
      {"1.5M", {}},
      {"-1", {}},
      {"1T", {}},
      {"99999999999999999999", {}},
      {"17179869184G", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseSize(c.text), c.size);
  }
  // The largest unit that divides the size evenly is used: 1536 KiB would be 1.5 MiB and so stays
  // in KiB, and 1000 is no multiple of 1024.
  EXPECT_EQ(SizeText(64ull << 20), "64 MiB");
  EXPECT_EQ(SizeText(1536ull << 10), "1536 KiB");
  EXPECT_EQ(SizeText(3ull << 30), "3 GiB");
  EXPECT_EQ(SizeText(1000), "1000 bytes");
  EXPECT_EQ(SecondsText(120000), "120");
  EXPECT_EQ(SecondsText(500), "0.5");
  // A tenth of a millisecond is rounded up to 1, so that a tiny wait or limit does not turn into
  // 0.
  EXPECT_EQ(Milliseconds(0.0001), 1u);
}

}  // namespace
}  // namespace vq::cli
