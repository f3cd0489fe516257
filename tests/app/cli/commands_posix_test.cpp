// The command word of `vidquill-cli`: help, version and the usage errors before any command runs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/run_program_posix.h"

namespace vq::test {
namespace {

using testing::HasSubstr;
using testing::StartsWith;

TEST(CliCommands, HelpVersionAndUsageErrors) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string outStart;  // of standard output
    std::string err;       // its first line, or empty when nothing is written there
  };
  const Case cases[] = {
      {{"--help"}, 0, "The command-line face of Vidquill.", ""},
      {{"-h"}, 0, "The command-line face of Vidquill.", ""},
      {{"help"}, 0, "The command-line face of Vidquill.", ""},
      {{"--version"}, 0, "vidquill-cli ", ""},
      {{}, 2, "", "vidquill-cli: no command given"},
      {{"download"}, 2, "", "vidquill-cli: unknown command 'download'"},
      {{"--bogus", "resolve"}, 2, "", "vidquill-cli: unknown command '--bogus'"},
      // A command's own options are its business, also when the top level knows the name.
      {{"resolve", "--version"},
       2,
       "",
       "vidquill-cli resolve: The following argument was not expected: --version"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const ProgramResult run = RunProgram(VQ_CLI_PATH, c.args);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_THAT(run.out, StartsWith(c.outStart));
    if (c.err.empty()) {
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_THAT(run.err, StartsWith(c.err));
      EXPECT_THAT(run.err, HasSubstr("Try 'vidquill-cli"));
    }
    if (c.exitCode == 0 && c.outStart != "vidquill-cli ") {
      for (const char* command : {"resolve [TEXT ...]", "get [TEXT ...]", "fetch [options] URL"}) {
        EXPECT_THAT(run.out, HasSubstr(command));
      }
    }
  }
}

}  // namespace
}  // namespace vq::test
