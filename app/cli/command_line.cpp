// SPDX-License-Identifier: MIT
#include "app/cli/command_line.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <string_view>
#include <utility>

#include "app/cli/help_format.h"
#include "app/cli/report.h"
#include "app/gbk_convert.h"

namespace vq::cli {
namespace {

// Stays in English here, because SetUpCommand passes it to Tr when the command line is built.
constexpr const char* kSummary = TrMark("The command-line face of Vidquill.");

// The command that was named on the command line; null for none.
CLI::App* Selected(CLI::App& program) {
  // Called without a filter, the library lists only the subcommands it has parsed. MakeCommandLine
  // allows at most one, so the first is the one.
  const std::vector<CLI::App*> named = program.get_subcommands();
  return named.empty() ? nullptr : named.front();
}

int ShowHelp(const CLI::App& app) {
  WriteOut(Utf8ToLocale(
      app.get_formatter()->make_help(&app, FullName(app), CLI::AppFormatMode::Normal)));
  return Code(FinishStandardOutput(ExitStatus::kSuccess));
}

bool StartsWith(std::string_view text, std::string_view start) {
  // substr stops at the end of the text, so a text shorter than start simply compares unequal.
  return text.substr(0, start.size()) == start;
}

// The library's texts have the form "NAME: TEXT"; the name alone, and the rest.
std::pair<std::string_view, std::string_view> NameAndRest(std::string_view text) {
  // Splits at the first ": " only, so "--x: a: b" gives "--x" and "a: b". Without one the name is
  // empty and the whole text is the rest.
  const std::size_t colon = text.find(": ");
  if (colon == std::string_view::npos) return {{}, text};
  return {text.substr(0, colon), text.substr(colon + 2)};
}

}  // namespace

std::string FullName(const CLI::App& command) {
  std::string name = command.get_name();
  // Walks up to the program and puts each parent's name in front, which gives "vidquill-cli get"
  // for the command get.
  for (const CLI::App* parent = command.get_parent(); parent != nullptr;
       parent = parent->get_parent()) {
    name = parent->get_name() + " " + name;
  }
  return name;
}

// The texts are untranslated patterns, and a null description or footer is left out. The library
// keeps a reference to version and writes to it while parsing, so the variable must outlive the
// command.
void SetUpCommand(CLI::App& command, const char* summary, const char* description,
                  const char* footer, bool& version) {
  std::string text = Tr(summary);
  if (description != nullptr) text += std::string("\n\n") + Tr(description);
  command.description(text);
  if (footer != nullptr) command.footer(Tr(footer));
  command.set_help_flag("-h,--help", Tr("show this help"));
  command.add_flag("--version", version, Tr("show the version"));
}

std::unique_ptr<CLI::App> MakeCommandLine(CommandLineValues& values, std::size_t width) {
  auto program = std::make_unique<CLI::App>("", "vidquill-cli");
  // Subcommands copy their parent's formatter when they are added, so it has to be set before the
  // first of them.
  program->formatter(std::make_shared<HelpFormatter>(width));
  SetUpCommand(*program, kSummary, nullptr, nullptr, values.version);
  // Set apart from SetUpCommand, which can only translate a fixed pattern, while this footer has
  // an argument and a table.
  program->footer(
      Msg("'%1 COMMAND --help' describes a command.", Utf8("vidquill-cli")).Localized() + "\n\n" +
      ExitStatusTable());
  // A minimum of 0 lets "--version" stand alone and leaves a missing command for RunCommandLine to
  // report in its own words.
  program->require_subcommand(0, 1);
  // Each command receives the same version flag, so "--version" works before or after a command's
  // name.
  AddGetCommand(*program, values.get, values.version);
  AddResolveCommand(*program, values.resolve, values.version);
  AddFetchCommand(*program, values.fetch, values.version);
  CLI::App* help = program->add_subcommand("help", "");
  SetUpCommand(*help, TrMark("describe a command, or the program when none is named"), nullptr,
               nullptr, values.version);
  help->add_option("command", values.helpTopic, Tr("the command to describe"))
      ->option_text("[COMMAND]");
  return program;
}

int RunCommandLine(const std::vector<std::string>& args) {
  // Declared before the program because the options write into it; the program is then also
  // destroyed first.
  CommandLineValues values;
  const std::unique_ptr<CLI::App> program = MakeCommandLine(values, HelpWidth());
  try {
    // The library takes the arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    // A request for help arrives as an exception derived from ParseError, so its handler has to
    // stand before the general one.
    program->parse(reversed);
  } catch (const CLI::CallForHelp&) {
    // The help of the command named, else the program's.
    const CLI::App* command = Selected(*program);
    return ShowHelp(command != nullptr ? *command : *program);
  } catch (const CLI::ParseError& error) {
    CLI::App* command = Selected(*program);
    // Words left over belong to the program when it has any, else to the command named.
    const bool programsOwn = !program->remaining(false).empty() || command == nullptr;
    const CLI::App& failed = programsOwn ? *program : *command;
    const std::vector<std::string> extras = failed.remaining(false);
    if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr && !extras.empty()) {
      const std::string& first = extras.front();
      // A lone "-" is treated as an ordinary word, not as an option.
      if (first.size() > 1 && first[0] == '-') {
        return UsageError(failed, Msg("unknown option '%1'", Native(first)));
      }
      // A word left over at the program's level stands where a command was expected, so it is
      // reported as an unknown command; after a command it is one argument too many.
      if (programsOwn) return UsageError(failed, Msg("unknown command '%1'", Native(first)));
      return UsageError(failed, Msg("unexpected argument '%1'", Native(first)));
    }
    return UsageError(failed, ParseErrorMessage(error));
  }
  // Checked before the command, since "--version" needs none and takes precedence over one that is
  // named.
  if (values.version) {
    WriteOut("vidquill-cli " VQ_VERSION "\n");
    return Code(FinishStandardOutput(ExitStatus::kSuccess));
  }
  CLI::App* command = Selected(*program);
  if (command == nullptr) return UsageError(*program, Msg("no command given"));
  SetCommandName(FullName(*command));
  const std::string& name = command->get_name();
  if (name == "get") return RunGet(*command, values.get);
  if (name == "resolve") return RunResolve(*command, values.resolve);
  if (name == "fetch") return RunFetch(*command, values.fetch);
  // Only help is left at this point. A new command needs its own line above, or it would be
  // handled as help.
  if (values.helpTopic.empty()) return ShowHelp(*program);
  // The overload with a filter, here an empty one, lists the subcommands defined and not just
  // those parsed, so any command can be looked up.
  for (const CLI::App* topic : program->get_subcommands({})) {
    if (topic->get_name() == values.helpTopic) return ShowHelp(*topic);
  }
  return UsageError(*command, Msg("unknown command '%1'", Native(values.helpTopic)));
}

int UsageError(const CLI::App& command, const Message& message) {
  // Parse errors come before RunCommandLine has set a name, so it is set here ahead of the first
  // message.
  SetCommandName(FullName(command));
  Say(message);
  SayLine(Msg("Try '%1 --help'.", Utf8(FullName(command))));
  return Code(ExitStatus::kUsage);
}

// Picks the message by the error's class and cuts its arguments out of the library's English text.
// Where that text lacks the expected words, most branches fall through to the last line, which
// shows it unchanged.
Message ParseErrorMessage(const CLI::ParseError& error) {
  const std::string_view text = error.what();
  const auto [name, rest] = NameAndRest(text);
  const Arg option = Utf8(name);
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
    // The library says "At Most" when an option got more values than it takes; other mismatches
    // are reported as a missing value.
    if (StartsWith(rest, "At Most ")) return Msg("%1 is given more than once", option);
    return Msg("%1 needs a value", option);
  }
  if (dynamic_cast<const CLI::ConversionError*>(&error) != nullptr) {
    constexpr std::string_view kCannot = "Could not convert: ";
    // Tests the whole text, because NameAndRest would take "Could not convert" for the name. From
    // "Could not convert: --x = abc" it takes "--x" and "abc".
    if (StartsWith(text, kCannot)) {
      const std::string_view what = text.substr(kCannot.size());
      const std::size_t equals = what.find(" = ");
      if (equals != std::string_view::npos) {
        return Msg("'%1' is not a valid value for %2", Utf8(what.substr(equals + 3)),
                   Utf8(what.substr(0, equals)));
      }
    }
    return Msg("%1 takes no value", option);
  }
  if (dynamic_cast<const CLI::ValidationError*>(&error) != nullptr) {
    // The library's range check; the tool's own checks give their words in the user's language.
    constexpr std::string_view kValue = "Value ";
    const std::size_t range = rest.find(" not in range ");
    // Searching from the range phrase onwards skips a " to " inside the value the user typed.
    const std::size_t to = rest.find(" to ", range == std::string_view::npos ? 0 : range);
    if (StartsWith(rest, kValue) && range != std::string_view::npos &&
        to != std::string_view::npos) {
      const std::string_view value = rest.substr(kValue.size(), range - kValue.size());
      // In "Value 99 not in range 1 to 10" the phrase starts at 8 and is 14 long, so the lower
      // bound starts at 22. The three parts are "99", "1" and "10".
      const std::size_t low = range + std::string_view(" not in range ").size();
      return Msg("%1 takes a whole number from %2 to %3, not '%4'", option,
                 Utf8(rest.substr(low, to - low)), Utf8(rest.substr(to + 4)), Utf8(value));
    }
    // Not a pattern of the catalogue: the option and the check's own words.
    return Message("%1 %2", option, Utf8(rest));
  }
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
    return Msg("unexpected argument '%1'", Utf8(rest));
  }
  // "A excludes B", "A requires B", "A is required".
  const auto around = [&](std::string_view word) -> std::optional<std::pair<Arg, Arg>> {
    // Searches the whole text, as these messages have no "NAME: " in front. "--a excludes --b"
    // splits into "--a" and "--b", and a missing word gives nullopt.
    const std::size_t at = text.find(word);
    if (at == std::string_view::npos) return std::nullopt;
    return std::pair<Arg, Arg>{Utf8(text.substr(0, at)), Utf8(text.substr(at + word.size()))};
  };
  if (dynamic_cast<const CLI::ExcludesError*>(&error) != nullptr) {
    if (const auto both = around(" excludes ")) {
      return Msg("%1 and %2 exclude each other", both->first, both->second);
    }
  }
  if (dynamic_cast<const CLI::RequiresError*>(&error) != nullptr) {
    if (const auto both = around(" requires "))
      return Msg("%1 needs %2", both->first, both->second);
  }
  if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) {
    // Only the part before the words is used; it names the option.
    if (const auto both = around(" is required")) return Msg("%1 is required", both->first);
  }
  // Not a pattern of the catalogue: the library's own words.
  return Message("%1", Utf8(text));
}

}  // namespace vq::cli
