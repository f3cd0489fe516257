#include "app/cli/command_line.h"

#include <algorithm>
#include <cstdio>

namespace vq::cli {

void SetUpCommand(CLI::App& app, const std::string& description, const std::string& footer) {
  app.description(description);
  app.footer(footer);
  app.set_help_flag("-h,--help", "show this help");
  app.get_formatter()->column_width(28);
  // Options may follow the URL, as with other tools; "--" still ends them.
  app.positionals_at_end(false);
}

std::optional<int> ParseCommand(CLI::App& app, std::vector<std::string> args) {
  // The library takes the arguments last first.
  std::reverse(args.begin(), args.end());
  try {
    app.parse(args);
  } catch (const CLI::CallForHelp&) {
    std::fputs(app.help().c_str(), stdout);
    return 0;
  } catch (const CLI::ParseError& error) {
    return UsageError(app, error.what());
  }
  return std::nullopt;
}

int UsageError(const CLI::App& app, const std::string& message) {
  std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", app.get_name().c_str(), message.c_str(),
               app.get_name().c_str());
  return kUsageErrorStatus;
}

}  // namespace vq::cli
