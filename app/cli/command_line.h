#pragma once
// The option parsing that every command of vidquill-cli shares: one library, one help layout,
// one form of usage error.
#include <CLI/CLI.hpp>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/exit_status.h"
#include "app/cli/message.h"

namespace vq::cli {

// An app named "vidquill-cli COMMAND" with -h/--help and the given description; the footer
// (exit statuses, notes) ends the help text. Both in the user's language.
void SetUpCommand(CLI::App& app, const std::string& description, const std::string& footer);

// Parses the arguments after the command's name, in order; "--" ends the options. Returns the
// exit status when the command ends here: 0 after the help was printed, the usage status after
// a usage error was reported; nullopt when the command goes on.
std::optional<int> ParseCommand(CLI::App& app, std::vector<std::string> args);

// Until the whole command line is built as one app: a tool that describes the command line (the
// shell-completion generator) sees each command's app here, its options defined, in place of
// the parse, which then ends the command with success. Empty: parse as usual.
void InspectInsteadOfParsing(std::function<void(const CLI::App&)> inspect);

// "vidquill-cli COMMAND: MESSAGE" and the hint to --help on standard error; the usage status.
int UsageError(const CLI::App& app, const Message& message);

}  // namespace vq::cli
