// SPDX-License-Identifier: MIT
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
  // The line break at the end matters because output is compared by its start: without it, a
  // longer version that begins with the same characters would pass too.
  const std::string version = "vidquill-cli " VQ_VERSION "\n";
  // The position of a wrong option decides who reports it: before the command word it is the
  // program, after it the command, whose name then stands in the message. All usage errors here
  // exit with 2.
  const Case cases[] = {
      {{"--help"}, 0, "Usage: vidquill-cli COMMAND [OPTIONS] [ARGUMENTS]\n", ""},
      {{"-h"}, 0, "Usage: vidquill-cli COMMAND", ""},
      {{"help"}, 0, "Usage: vidquill-cli COMMAND", ""},
      {{"help", "get"}, 0, "Usage: vidquill-cli get [OPTIONS] [TEXT...]\n", ""},
      {{"get", "--help"}, 0, "Usage: vidquill-cli get [OPTIONS] [TEXT...]\n", ""},
      {{"resolve", "-h"}, 0, "Usage: vidquill-cli resolve [OPTIONS] [TEXT...]\n", ""},
      // Every command answers --version, before it looks at its inputs.
      {{"--version"}, 0, version, ""},
      {{"resolve", "--version"}, 0, version, ""},
      {{"get", "--version"}, 0, version, ""},
      {{"fetch", "--version"}, 0, version, ""},
      {{}, 2, "", "vidquill-cli: no command given"},
      {{"download", "x"}, 2, "", "vidquill-cli: unknown command 'download'"},
      {{"help", "download"}, 2, "", "vidquill-cli help: unknown command 'download'"},
      {{"--bogus", "resolve"}, 2, "", "vidquill-cli: unknown option '--bogus'"},
      {{"resolve", "--bogus"}, 2, "", "vidquill-cli resolve: unknown option '--bogus'"},
      {{"resolve", "-j", "abc", "x"},
       2,
       "",
       "vidquill-cli resolve: --jobs takes a whole number from 1 to 64, not 'abc'"},
      {{"get", "-o"}, 2, "", "vidquill-cli get: --output needs a value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const ProgramResult run = RunProgram(VQ_CLI_PATH, c.args);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_THAT(run.out, StartsWith(c.outStart));
    // An empty err is a demand of its own: nothing at all may be written to standard error.
    if (c.err.empty()) {
      EXPECT_EQ(run.err, "");
    } else {
      // The first line must match in full; if there is no line break, find gives npos and the
      // whole output is compared.
      EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.err);
      // The line break in front makes the hint start a line of its own after the message. The text
      // stops before the closing quote, so a command name may follow.
      EXPECT_THAT(run.err, HasSubstr("\nTry 'vidquill-cli"));
    }
  }
  const ProgramResult help = RunProgram(VQ_CLI_PATH, {"--help"});
  // The break and indent in front tie each entry to the start of a line, and the two blanks behind
  // it to the end of its synopsis, so a mention within a sentence does not count.
  for (const char* command : {"\n  get [TEXT...]  ", "\n  resolve [TEXT...]  ", "\n  fetch URL  ",
                              "\n  help [COMMAND]  "}) {
    EXPECT_THAT(help.out, HasSubstr(command));
  }
}

}  // namespace
}  // namespace vq::test
