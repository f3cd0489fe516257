#include "app/cli/command_line.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "app/cli/report.h"

namespace vq::cli {
namespace {

std::function<void(const CLI::App&)>& Inspector() {
  static std::function<void(const CLI::App&)> inspect;
  return inspect;
}

}  // namespace

void InspectInsteadOfParsing(std::function<void(const CLI::App&)> inspect) {
  Inspector() = std::move(inspect);
}

void SetUpCommand(CLI::App& app, const std::string& description, const std::string& footer) {
  SetCommandName(app.get_name());
  app.description(description);
  app.footer(footer);
  app.set_help_flag("-h,--help", Tr("show this help"));
  app.get_formatter()->column_width(28);
  // Options may follow the URL, as with other tools; "--" still ends them.
  app.positionals_at_end(false);
}

std::optional<int> ParseCommand(CLI::App& app, std::vector<std::string> args) {
  if (Inspector()) {
    Inspector()(app);
    return Code(ExitStatus::kSuccess);
  }
  // The library takes the arguments last first.
  std::reverse(args.begin(), args.end());
  try {
    app.parse(args);
  } catch (const CLI::CallForHelp&) {
    WriteOut(app.help());
    return Code(FinishStandardOutput(ExitStatus::kSuccess));
  } catch (const CLI::ParseError& error) {
    // Not a pattern of the catalogue: the library's own words.
    return UsageError(app, Message("%1", Utf8(error.what())));
  }
  return std::nullopt;
}

int UsageError(const CLI::App& app, const Message& message) {
  SetCommandName(app.get_name());
  Say(message);
  SayLine(Msg("Try '%1 --help'.", Utf8(app.get_name())));
  return Code(ExitStatus::kUsage);
}

}  // namespace vq::cli
