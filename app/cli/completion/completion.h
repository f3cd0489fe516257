// SPDX-License-Identifier: MIT
#pragma once
// Shell completion for bash, zsh and fish, written from the option definitions of the command
// line (CLI::App), so that no option is listed by hand a second time.
#include <CLI/CLI.hpp>
#include <string>
#include <vector>

namespace vq::cli {

struct CompletionOption {
  std::vector<std::string> names;  // "-o", "--output"
  std::string valueName;           // empty for a flag; "FILE" completes file names
  bool repeatable = false;
  std::string description;
};

struct CompletionCommand {
  std::string name;
  std::string description;
  std::vector<CompletionOption> options;
};

struct CommandLineShape {
  std::string program;
  std::vector<CompletionOption> options;  // before any command
  std::vector<CompletionCommand> commands;
};

// The named options of one app (help included, positionals left out), in definition order.
std::vector<CompletionOption> DescribeOptions(const CLI::App& app);
// A whole command line: the app's own options and one command per subcommand.
CommandLineShape DescribeCommandLine(const CLI::App& app);

// Throw std::invalid_argument for a program, command or option name that is not a plain word
// (letters, digits, '-', '_'), since names go into the scripts unquoted.
std::string BashCompletion(const CommandLineShape& shape);
std::string ZshCompletion(const CommandLineShape& shape);
std::string FishCompletion(const CommandLineShape& shape);

}  // namespace vq::cli
