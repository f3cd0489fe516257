// SPDX-License-Identifier: MIT
// Messages put together from patterns, and the exit statuses of the platform's errors.
#include "app/cli/message.h"

#include <gtest/gtest.h>

#include "app/cli/exit_status.h"
#include "app/cli/platform_errors.h"

namespace vq::cli {
namespace {

TEST(MessageTest, ArgumentsTakeTheirPlaceByNumber) {
  EXPECT_EQ(Msg("%2 before %1", 1, 2).English(), "2 before 1");
  EXPECT_EQ(Msg("%1%1 and 100%", 7).English(), "77 and 100%");
  // A placeholder without its argument stands for nothing; %0 and a lone % stay as written.
  EXPECT_EQ(Msg("[%3] %0 %").English(), "[] %0 %");
  EXPECT_EQ(Msg("outer %1 (%2)", Msg("inner %1", 5), Message()).English(), "outer inner 5 ()");
  EXPECT_TRUE(Message().empty());
  EXPECT_EQ(Message().English(), "");
}

TEST(MessageTest, OutsideDataCannotBreakTheLine) {
  // GBK in, UTF-8 out; control bytes and DEL as %XX, whatever the encoding they came in.
  EXPECT_EQ(Msg("at %1", Gbk("a\nb\x1b[2J\x7f\xca\xd3")).English(), "at a%0Ab%1B[2J%7F视");
  EXPECT_EQ(Msg("at %1", Utf8("\r\t视\xff")).English(), "at %0D%09视?");
  EXPECT_EQ(Msg("%1", Arg::Own("own\n")).English(), "own\n") << "the program's own text";
}

TEST(ExitStatusTest, PlatformErrorsAndBatches) {
  struct Case {
    std::uint32_t code;
    ExitStatus status;
  };
  const Case cases[] = {
      {12002, ExitStatus::kTimeout},       {12007, ExitStatus::kHostNotResolved},
      {12029, ExitStatus::kCannotConnect}, {12031, ExitStatus::kReceiveFailure},
      {12038, ExitStatus::kCertificate},   {12045, ExitStatus::kCertificate},
      {12157, ExitStatus::kTlsHandshake},  {12152, ExitStatus::kNotHttp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    ExchangeOutcome outcome;
    outcome.opened = true;
    outcome.error = c.code;
    EXPECT_EQ(NoResponseStatus(outcome), c.status);
  }
  ExchangeOutcome unknown;
  unknown.opened = true;
  unknown.error = 99999;
  EXPECT_EQ(NoResponseStatus(unknown), ExitStatus::kOther);
  EXPECT_EQ(NoResponseStatus(ExchangeOutcome{}), ExitStatus::kBadAddress) << "never opened";
  EXPECT_EQ(ErrorNote(12029).English(), " (cannot connect, error 12029)");
  EXPECT_EQ(ErrorNote(99999).English(), " (error 99999)");
  EXPECT_EQ(ErrorNote(0).English(), "");

  BatchStatus batch;
  EXPECT_FALSE(batch.Failed());
  batch.Add(ExitStatus::kSuccess);
  batch.Add(ExitStatus::kHttpError);
  batch.Add(ExitStatus::kCannotConnect);
  EXPECT_EQ(batch.Status(), ExitStatus::kHttpError) << "the first input that failed";
}

}  // namespace
}  // namespace vq::cli
