// SPDX-License-Identifier: MIT
// The limits that keep resolve and fetch from hanging or growing without end, and their
// retries, run as programs against a loopback server.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "tests/app/run_program_posix.h"
#include "tests/support/loopback_server.h"
#include "tests/support/standard_routes.h"

namespace vq::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class CliLimitsTest : public testing::Test {
 protected:
  CliLimitsTest() { AddStandardRoutes(server_); }

  static ProgramResult Run(const std::vector<std::string>& args) {
    return RunProgram(VQ_CLI_PATH, args);
  }

  LoopbackServer server_;
};

// A page never grows past the limit: the endless page ends there, a stated length above it is
// refused before its body is read, and under -j the other results still come.
TEST_F(CliLimitsTest, PageSizeLimit) {
  const std::string endless = server_.Url("/endless");
  const std::string big = server_.Url("/bigpage?mib=8");
  const std::string share = server_.Url("/share");
  const std::string video = server_.Url("/v/clip.mp4") + "\n";

  const ProgramResult tiny = Run({"resolve", "--max-page-size", "1M", endless});
  EXPECT_EQ(tiny.exitCode, 63);
  const ProgramResult limited = Run({"resolve", "--max-page-size", "32M", endless});
  EXPECT_EQ(limited.exitCode, 63);
  EXPECT_EQ(limited.err, "vidquill-cli resolve: page larger than 32 MiB from " + endless + "\n");
  // Twice the limit leaves room for the sanitizers' own bookkeeping; without one, the page would
  // grow for as long as the server sends.
  EXPECT_LT(limited.maxRssKib, tiny.maxRssKib + 2 * 32 * 1024);

  const ProgramResult stated = Run({"resolve", "--max-page-size", "4096k", big});
  EXPECT_EQ(stated.exitCode, 63);
  EXPECT_EQ(stated.err, "vidquill-cli resolve: page larger than 4 MiB from " + big + "\n");
  EXPECT_EQ(Run({"resolve", "--max-page-size", "9M", big}).out, video);
  // The window's own request keeps to the limit as well.
  EXPECT_EQ(Run({"resolve", "--exact", "--max-page-size", "1M", endless}).err,
            "vidquill-cli resolve: page larger than 1 MiB from " + endless + "\n");

  const ProgramResult jobs =
      Run({"resolve", "-j", "3", "--max-page-size", "1M", share, endless, share});
  EXPECT_EQ(jobs.exitCode, 63);
  EXPECT_EQ(jobs.out, video + video);
  EXPECT_EQ(jobs.err, "vidquill-cli resolve: page larger than 1 MiB from " + endless + "\n");

  for (const char* size : {"0", "1.5M", "12T", "x"}) {
    SCOPED_TRACE(size);
    const ProgramResult bad = Run({"resolve", "--max-page-size", size, share});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("--max-page-size"), std::string::npos) << bad.err;
  }
}

// An overall limit and the low-speed rule end what a slow server holds up, in every command,
// with the timeout's status.
TEST_F(CliLimitsTest, DeadlinesAndTheLowSpeedRule) {
  const std::string stall = server_.Url("/stall?ms=20000");
  const std::string trickle = server_.Url("/trickle?bytes=100&ms=50");
  const std::string slow = " (slower than 1000 bytes a second for 0.5 s)";
  struct Case {
    std::vector<std::string> args;
    std::string err;  // found in standard error
  };
  const Case cases[] = {
      {{"resolve", "--max-time", "0.5", stall},
       "resolve: incomplete page from " + stall + " (2 of 100 bytes) (--max-time 0.5 s passed)\n"},
      {{"resolve", "--speed-limit", "1000", "--speed-time", "0.5", trickle},
       "resolve: incomplete page from " + trickle + " ("},
      {{"resolve", "--speed-limit", "1k", "--speed-time", "0.5", trickle},
       " (slower than 1024 bytes a second for 0.5 s)\n"},
      {{"fetch", "-o", "/dev/null", "--speed-limit", "1000", "--speed-time", "0.5", trickle},
       slow + "\n"},
      // --speed-time alone: a rule of one byte a second.
      {{"fetch", "-o", "/dev/null", "--speed-time", "0.5", stall},
       " (slower than 1 byte a second for 0.5 s)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1] + " " + c.args.back());
    const auto started = Clock::now();
    const ProgramResult result = Run(c.args);
    EXPECT_LT(Clock::now() - started, 5s);
    EXPECT_EQ(result.exitCode, 28);
    EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
  }
}

// Each retry is one line and one more request at the server; only transient failures are
// tried again, no more often than asked, and not past the input's bound.
TEST_F(CliLimitsTest, RetriesCountedByTheServer) {
  const std::string video = server_.Url("/v/clip.mp4") + "\n";
  const auto flaky = [&](const std::string& key, const std::string& rest) {
    return server_.Url("/flaky?key=" + key + "&" + rest);
  };
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::size_t requests;
    std::vector<std::string> retryLines;  // "in S s (REASON), N of M left"
    std::chrono::milliseconds atLeast = 0ms;
  };
  const std::string twice = flaky("twice", "fail=2");
  const Case cases[] = {
      {{"--retry", "2", "--retry-delay", "0", twice},
       0,
       3,
       {"in 0 s (HTTP 503), 2 of 2 left", "in 0 s (HTTP 503), 1 of 2 left"}},
      {{"--retry", "1", "--retry-delay", "0", flaky("short", "fail=2")},
       22,
       2,
       {"in 0 s (HTTP 503), 1 of 1 left"}},
      {{flaky("default", "fail=1")}, 22, 1, {}},
      {{"--retry", "3", server_.Url("/missing")}, 22, 1, {}},
      {{"--retry", "1", flaky("after", "fail=1&retry-after=1")},
       0,
       2,
       {"in 1 s (HTTP 503), 1 of 1 left"},
       1s},
      {{"--retry", "1", "--retry-max-time", "0.5", flaky("bound", "fail=1&retry-after=1")},
       22,
       1,
       {}},
      {{"--retry", "1", "--retry-delay", "0", flaky("reset", "with=reset")},
       0,
       2,
       {"in 0 s (connection reset), 1 of 1 left"}},
      {{"--retry", "1", "--retry-delay", "0.1", flaky("cut", "with=cut")},
       0,
       2,
       {"in 0.1 s (cut short after 3 of 10 bytes), 1 of 1 left"}},
  };
  for (const Case& c : cases) {
    const std::string& address = c.args.back();
    SCOPED_TRACE(address);
    server_.ClearRecording();
    std::vector<std::string> args{"resolve"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto started = Clock::now();
    const ProgramResult result = Run(args);
    EXPECT_GE(Clock::now() - started, c.atLeast);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    EXPECT_EQ(result.out, c.exitCode == 0 ? video : "");
    EXPECT_EQ(server_.RequestCount(), c.requests);
    std::string lines;
    for (const std::string& line : c.retryLines) {
      lines += "vidquill-cli resolve: retrying " + address + " " + line + "\n";
    }
    EXPECT_EQ(result.err.substr(0, lines.size()), lines);
    if (c.exitCode == 0) {
      EXPECT_EQ(result.err, lines);
    }
  }
}

// A retry's answer is the only one written; a body already written where it cannot be taken
// back is not tried again, while a file written through a temporary starts over.
TEST_F(CliLimitsTest, FetchWritesOnlyTheLastTry) {
  std::string name = std::filesystem::temp_directory_path() / "vq-fetch-retry-XXXXXX";
  ASSERT_NE(mkdtemp(name.data()), nullptr);
  const std::string file = name + "/out";

  const ProgramResult status =
      Run({"fetch", "--retry", "2", "--retry-delay", "0", server_.Url("/flaky?key=s&fail=2")});
  EXPECT_EQ(status.exitCode, 0) << status.err;
  EXPECT_NE(status.out.find("video-preview"), std::string::npos);
  EXPECT_EQ(status.out.find("fails"), std::string::npos) << "a 503's body went out";
  EXPECT_EQ(server_.RequestCount(), 3u);

  server_.ClearRecording();
  const ProgramResult toFile = Run({"fetch", "-o", file, "--retry", "1", "--retry-delay", "0",
                                    server_.Url("/flaky?key=f&with=cut")});
  EXPECT_EQ(toFile.exitCode, 0) << toFile.err;
  EXPECT_NE(ReadWholeFile(file).find("video-preview"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(file + ".part"));
  EXPECT_EQ(server_.RequestCount(), 2u);

  server_.ClearRecording();
  const ProgramResult written =
      Run({"fetch", "--retry", "1", "--retry-delay", "0", server_.Url("/flaky?key=o&with=cut")});
  EXPECT_EQ(written.exitCode, 18);
  EXPECT_EQ(written.out, "abc");
  EXPECT_EQ(server_.RequestCount(), 1u);
  std::filesystem::remove_all(name);
}

}  // namespace
}  // namespace vq::test
