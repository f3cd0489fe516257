// SPDX-License-Identifier: MIT
#pragma once
// The command line of vidquill-cli as one definition: the program, its commands and every
// option with its text. --help, the shell completions and the checks of the manual pages all
// read this one tree, so they cannot drift apart.
#include <CLI/CLI.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/commands.h"
#include "app/cli/exit_status.h"
#include "app/cli/fetch_options.h"
#include "app/cli/message.h"

namespace vq::cli {

// Everything a command line can say, as given (native encoding, nothing converted yet).
struct CommandLineValues {
  bool version = false;
  std::string helpTopic;  // of `vidquill-cli help COMMAND`
  ResolveOptions resolve;
  GetOptions get;
  FetchOptions fetch;
};

// The whole command line, its options bound to values. The texts are in the language in use
// (UseLanguage before the call chooses another); the help is wrapped to width columns.
std::unique_ptr<CLI::App> MakeCommandLine(CommandLineValues& values, std::size_t width);

// Parses the arguments (after the program's name) and runs the command; the exit status.
int RunCommandLine(const std::vector<std::string>& args);

// Gives a command its description (a one-line summary first: the list of commands shows it),
// footer, -h/--help and --version.
void SetUpCommand(CLI::App& command, const char* summary, const char* description,
                  const char* footer, bool& version);

// "vidquill-cli COMMAND: MESSAGE" and the hint to --help on standard error; the usage status.
int UsageError(const CLI::App& command, const Message& message);

// The words for an error of the option library, in the tool's voice.
Message ParseErrorMessage(const CLI::ParseError& error);

// "vidquill-cli get" for the command, "vidquill-cli" for the program.
std::string FullName(const CLI::App& command);

}  // namespace vq::cli
