// SPDX-License-Identifier: MIT
#include "app/cli/completion/completion.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace vq::cli {
namespace {

constexpr const char* kGenerated = "generated from its option definitions; do not edit.";

const std::string& Word(const std::string& name) {
  const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
  });
  if (!plain) throw std::invalid_argument("not a plain name for a completion script: " + name);
  return name;
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// The shell function's name: a program name with '-' as '_'.
std::string FunctionName(const std::string& program) {
  std::string name = "_" + Word(program);
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

bool TakesFiles(const CompletionOption& option) { return option.valueName == "FILE"; }

std::string Joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& word : words) out += (out.empty() ? "" : " ") + Word(word);
  return out;
}

// Text inside '...' for a POSIX shell or zsh.
std::string SingleQuoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Text inside '...' for fish, which takes \' and \\ there.
std::string FishQuoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'' || c == '\\') out += '\\';
    out += c;
  }
  return out + "'";
}

// text with a backslash before each of marks and each backslash: in a zsh _arguments entry the
// description in brackets ends at an unescaped ']', the value's name at an unescaped ':'.
std::string ZshEscaped(const std::string& text, std::string_view marks) {
  std::string out;
  for (char c : text) {
    if (c == '\\' || marks.find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

struct Level {
  std::string command;  // empty before any command
  const std::vector<CompletionOption>* options;
};

std::vector<Level> Levels(const CommandLineShape& shape) {
  std::vector<Level> levels{{"", &shape.options}};
  for (const CompletionCommand& command : shape.commands) {
    levels.push_back({Word(command.name), &command.options});
  }
  return levels;
}

// The options' names: all of them, those that take a value, those whose value is a file.
std::vector<std::string> Names(const std::vector<CompletionOption>& options, bool values,
                               bool files) {
  std::vector<std::string> names;
  for (const CompletionOption& option : options) {
    if (values && option.valueName.empty()) continue;
    if (files && !TakesFiles(option)) continue;
    names.insert(names.end(), option.names.begin(), option.names.end());
  }
  return names;
}

std::string ZshOptionEntries(const std::vector<CompletionOption>& options, const char* indent) {
  std::string entries;
  for (const CompletionOption& option : options) {
    const bool value = !option.valueName.empty();
    std::string names;
    for (const std::string& name : option.names) {
      // -oFILE or -o FILE; --output=FILE or --output FILE.
      const char* mark = !value ? "" : name.rfind("--", 0) == 0 ? "=" : "+";
      names += (names.empty() ? "" : ",") + Word(name) + mark;
    }
    std::string entry;
    if (option.repeatable) {
      entry = "'*'";
    } else if (option.names.size() > 1) {
      entry = "'(" + Joined(option.names) + ")'";
    }
    entry += option.names.size() > 1 ? "{" + names + "}" : names;
    std::string rest = "[" + ZshEscaped(FirstLine(option.description), "[]") + "]";
    if (value)
      rest += ":" + ZshEscaped(option.valueName, ":") + ":" + (TakesFiles(option) ? "_files" : "");
    entries += std::string(indent) + entry + SingleQuoted(rest) + " \\\n";
  }
  return entries;
}

}  // namespace

std::vector<CompletionOption> DescribeOptions(const CLI::App& app) {
  std::vector<CompletionOption> described;
  for (const CLI::Option* option : app.get_options()) {
    if (!option->nonpositional()) continue;
    CompletionOption one;
    for (const std::string& name : option->get_snames()) one.names.push_back("-" + name);
    for (const std::string& name : option->get_lnames()) one.names.push_back("--" + name);
    if (option->get_items_expected_max() > 0) {
      one.valueName = option->get_option_text();
      if (one.valueName.empty()) one.valueName = option->get_type_name();
      if (one.valueName.empty()) one.valueName = "VALUE";
      one.repeatable = option->get_expected_max() > 1;
    }
    one.description = FirstLine(option->get_description());
    described.push_back(std::move(one));
  }
  return described;
}

CommandLineShape DescribeCommandLine(const CLI::App& app) {
  CommandLineShape shape{app.get_name(), DescribeOptions(app), {}};
  for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) {
    shape.commands.push_back(
        {command->get_name(), FirstLine(command->get_description()), DescribeOptions(*command)});
  }
  return shape;
}

std::string BashCompletion(const CommandLineShape& shape) {
  const std::string function = FunctionName(shape.program);
  std::vector<std::string> commands;
  for (const CompletionCommand& command : shape.commands) commands.push_back(command.name);

  std::string out = "# bash completion for " + Word(shape.program) + ", " + kGenerated + "\n";
  out += function + "() {\n";
  out += R"(  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
  local command= ended= i
  # The first word that is no option names the command; "--" ends its options.
  for ((i = 1; i < COMP_CWORD; i++)); do
    case ${COMP_WORDS[i]} in
      --) [ -n "$command" ] && ended=1 ;;
      -*) ;;
      *) [ -z "$command" ] && command=${COMP_WORDS[i]} ;;
    esac
  done
  # --name=value arrives as three words: --name, = and the value.
  local option=$prev
  if [ "$cur" = = ]; then
    cur=
  elif [ "$prev" = = ] && [ "$COMP_CWORD" -ge 2 ]; then
    option=${COMP_WORDS[COMP_CWORD-2]}
  fi
  local options values files
  case $command in
)";
  for (const Level& level : Levels(shape)) {
    out += "    " + (level.command.empty() ? std::string("''") : level.command) + ")\n";
    out += "      options=" + SingleQuoted(Joined(Names(*level.options, false, false))) + "\n";
    out += "      values=" + SingleQuoted(Joined(Names(*level.options, true, false))) + "\n";
    out += "      files=" + SingleQuoted(Joined(Names(*level.options, true, true))) + " ;;\n";
  }
  out += "    *) return ;;\n  esac\n";
  out += R"(  COMPREPLY=()
  if [ -z "$ended" ] && [[ " $values " == *" $option "* ]]; then
    if [[ " $files " == *" $option "* ]]; then
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
    fi
  elif [ -z "$ended" ] && [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
  elif [ -z "$command" ]; then
)";
  out += "    mapfile -t COMPREPLY < <(compgen -W " + SingleQuoted(Joined(commands)) +
         " -- \"$cur\")\n";
  out += "  fi\n}\n";
  out += "complete -F " + function + " " + Word(shape.program) + "\n";
  return out;
}

std::string ZshCompletion(const CommandLineShape& shape) {
  const std::string function = FunctionName(shape.program);
  std::string out = "#compdef " + Word(shape.program) + "\n";
  out += "# zsh completion for " + shape.program + ", " + kGenerated + "\n\n";
  out += function + "() {\n";
  out += "  local curcontext=$curcontext state line ret=1\n";
  out += "  typeset -A opt_args\n";
  out += "  _arguments -C \\\n";
  out += ZshOptionEntries(shape.options, "    ");
  out += "    '1: :->command' \\\n";
  out += "    '*:: :->argument' && ret=0\n";
  out += "  case $state in\n";
  out += "    command)\n";
  out += "      local -a commands=(\n";
  for (const CompletionCommand& command : shape.commands) {
    out += "        " + SingleQuoted(Word(command.name) + ":" + command.description) + "\n";
  }
  out += "      )\n";
  out += "      _describe -t commands command commands && ret=0 ;;\n";
  out += "    argument)\n";
  out += "      curcontext=${curcontext%:*:*}:" + shape.program + "-$line[1]:\n";
  out += "      case $line[1] in\n";
  for (const CompletionCommand& command : shape.commands) {
    out += "        " + command.name + ")\n";
    out += "          _arguments \\\n";
    out += ZshOptionEntries(command.options, "            ");
    // Texts and addresses: nothing to offer, and no message that would keep an option from
    // being completed.
    out += "            '*: :_nothing' && ret=0 ;;\n";
  }
  out += "      esac ;;\n";
  out += "  esac\n";
  out += "  return ret\n";
  out += "}\n\n";
  out += function + " \"$@\"\n";
  return out;
}

std::string FishCompletion(const CommandLineShape& shape) {
  const std::string complete = "complete -c " + Word(shape.program);
  std::string out = "# fish completion for " + shape.program + ", " + kGenerated + "\n";
  // Arguments are share texts and addresses, not file names.
  out += complete + " -f\n";
  for (const Level& level : Levels(shape)) {
    const std::string condition = level.command.empty()
                                      ? std::string("__fish_use_subcommand")
                                      : FishQuoted("__fish_seen_subcommand_from " + level.command);
    for (const CompletionOption& option : *level.options) {
      std::string line = complete + " -n " + condition;
      for (const std::string& name : option.names) {
        line += name.rfind("--", 0) == 0 ? " -l " + Word(name.substr(2))
                                         : " -s " + Word(name.substr(1));
      }
      if (!option.valueName.empty()) line += TakesFiles(option) ? " -r -F" : " -x";
      line += " -d " + FishQuoted(option.description);
      out += line + "\n";
    }
  }
  for (const CompletionCommand& command : shape.commands) {
    out += complete + " -n __fish_use_subcommand -a " + Word(command.name) + " -d " +
           FishQuoted(command.description) + "\n";
  }
  return out;
}

}  // namespace vq::cli
