#pragma once
// The command-line parsing that every subcommand shares.
#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <vector>

namespace vq::cli {

// Parses the arguments after the command's name. nullopt: go on. Otherwise the command ends
// with that status: 0 after --help was shown, 2 after a usage error naming the bad option
// was written to standard error.
std::optional<int> ParseCommandLine(CLI::App& app, const std::vector<std::string>& args);

}  // namespace vq::cli
