// SPDX-License-Identifier: MIT
#include "app/cli/help_format.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <utility>
#include <vector>

#include "app/cli/message.h"
#include "app/cli/output_file.h"
#include "app/cli/text_columns.h"

namespace vq::cli {
namespace {

constexpr std::size_t kIndent = 2;
constexpr std::size_t kWidestName = 26;
constexpr std::size_t kNarrowestText = 24;

using Row = std::pair<std::string, std::string>;  // name column, description

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool TakesMany(const CLI::Option& option) {
  return option.get_expected_max() >= CLI::detail::expected_max_vector_size;
}

std::string PositionalName(const CLI::Option& option) {
  return Upper(option.get_name()) + (TakesMany(option) ? "..." : "");
}

// "[TEXT...]", "URL": what a command takes after its options. A single text is shown as needed
// (the command checks for it) unless its option text says otherwise.
std::string PositionalUsage(const CLI::App& app) {
  std::string out;
  for (const CLI::Option* option : app.get_options()) {
    if (!option->get_positional()) continue;
    if (!option->get_option_text().empty()) {
      out += " " + option->get_option_text();
    } else if (TakesMany(*option) && !option->get_required()) {
      out += " [" + PositionalName(*option) + "]";
    } else {
      out += " " + PositionalName(*option);
    }
  }
  return out;
}

// A command's description is its one-line summary, then (after a blank line) what its own help
// shows.
std::string_view Summary(std::string_view description) {
  return description.substr(0, description.find('\n'));
}
std::string_view Explanation(std::string_view description) {
  const std::size_t blank = description.find("\n\n");
  return blank == std::string_view::npos ? description : description.substr(blank + 2);
}

std::vector<const CLI::App*> Commands(const CLI::App& app) {
  return app.get_subcommands([](const CLI::App* sub) { return !sub->get_name().empty(); });
}

std::string Section(const char* title, const std::vector<Row>& rows, std::size_t width) {
  if (rows.empty()) return {};
  std::size_t widest = 0;
  for (const Row& row : rows) widest = std::max(widest, DisplayWidth(row.first));
  std::size_t column = kIndent + std::min(widest, kWidestName) + 2;
  // A narrow terminal gets each description on lines of its own, indented past the long names
  // (which start at kIndent + 4) so that a description never lines up with an option.
  const bool below = width < column + kNarrowestText;
  if (below) column = kIndent + 8;
  std::string out = "\n" + std::string(Tr(title)) + "\n";
  for (const auto& [name, description] : rows) {
    out += std::string(kIndent, ' ') + name;
    const std::size_t used = kIndent + DisplayWidth(name);
    if (description.empty()) {
      out += '\n';
      continue;
    }
    if (below || used + 2 > column) {
      out += '\n' + std::string(column, ' ');
    } else {
      out += std::string(column - used, ' ');
    }
    out += WrapParagraph(description, width, column, column);
  }
  return out;
}

}  // namespace

std::string OptionColumn(const CLI::Option& option) {
  if (option.get_positional()) return PositionalName(option);
  std::string out;
  for (const std::string& name : option.get_snames()) out += (out.empty() ? "-" : ", -") + name;
  out += out.empty() ? "    " : ", ";
  bool first = true;
  for (const std::string& name : option.get_lnames()) {
    out += (first ? "--" : ", --") + name;
    first = false;
  }
  const std::string value = !option.get_option_text().empty() ? option.get_option_text()
                            : option.get_type_size() != 0     ? option.get_type_name()
                                                              : std::string();
  if (!value.empty()) out += " " + value;
  return out;
}

std::string HelpFormatter::make_help(const CLI::App* app, std::string name,
                                     CLI::AppFormatMode) const {
  std::string out;
  const std::string usage =
      Commands(*app).empty()
          ? Msg("Usage: %1 [OPTIONS]%2", Utf8(name), Utf8(PositionalUsage(*app))).Localized()
          : Msg("Usage: %1 COMMAND [OPTIONS] [ARGUMENTS]", Utf8(name)).Localized();
  out += WrapParagraph(usage, width_, kIndent + 4, 0);
  if (!app->get_description().empty()) {
    out += "\n" + WrapText(Explanation(app->get_description()), width_);
  }

  std::vector<Row> arguments;
  std::vector<Row> options;
  std::vector<const CLI::Option*> all = app->get_options();
  // The options every command has close the list.
  std::stable_partition(all.begin(), all.end(), [app](const CLI::Option* option) {
    return option != app->get_help_ptr() && !option->check_lname("version");
  });
  for (const CLI::Option* option : all) {
    (option->get_positional() ? arguments : options)
        .emplace_back(OptionColumn(*option), option->get_description());
  }
  std::vector<Row> commands;
  for (const CLI::App* command : Commands(*app)) {
    commands.emplace_back(command->get_name() + PositionalUsage(*command),
                          std::string(Summary(command->get_description())));
  }
  out += Section(TrMark("Arguments:"), arguments, width_);
  out += Section(TrMark("Commands:"), commands, width_);
  out += Section(TrMark("Options:"), options, width_);
  if (!app->get_footer().empty()) out += "\n" + WrapText(app->get_footer(), width_);
  return out;
}

std::size_t HelpWidth() { return TerminalColumns(stdout).value_or(80); }

}  // namespace vq::cli
