// `vidquill-cli resolve`: the video address of each share page, or why there is none.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/command_line.h"
#include "app/cli/commands.h"
#include "app/cli/input_lines.h"
#include "app/cli/ordered_jobs.h"
#include "app/cli/page_resolution.h"
#include "app/gbk_convert.h"
#include "app/share_text.h"
#include "web/percent_encode.h"

namespace vq::cli {
namespace {

constexpr const char* kDescription =
    "Downloads each share page and prints the address of its video, one line per input, in the\n"
    "order given. Each argument (or, without arguments, each line of standard input) may be a\n"
    "whole pasted share text: its first http:// or https:// address is used. A preview address\n"
    "that the page gives relative to itself is printed as an absolute one.";

constexpr const char* kFooter =
    "Each failure is one line on standard error naming its reason and the address.\n"
    "Exit status: 0 when every input resolved, 1 when any failed, 2 on a usage error.";

constexpr unsigned kMaxJobs = 64;

// One result per line: control characters, which the page or an argument may carry, are
// percent-encoded so that they neither split a line nor reach the terminal raw.
std::string LocaleLineWithControlsEncoded(std::string_view gbk) {
  return PercentEncode(GbkToLocale(gbk),
                       [](unsigned char byte) { return byte < 0x20 || byte == 0x7F; });
}

nlohmann::ordered_json TextOrNull(std::string_view gbk, bool present) {
  return present ? nlohmann::ordered_json(GbkToUtf8(gbk)) : nlohmann::ordered_json();
}

// What one input gave: its page resolved, or the number of a line of standard input refused.
struct Resolved {
  TextValue text;
  PageResolution result;
  std::optional<std::size_t> refusedLine;
};

// One input as given (native encoding); safe on any thread.
Resolved ResolveInput(const std::string& given, bool exact) {
  Resolved resolved;
  resolved.text = LocaleToGbk(given);
  const TextValue address = exact ? resolved.text : AddressInShareText(resolved.text);
  resolved.result = ResolvePage(address, exact);
  return resolved;
}

Resolved RefusedLine(std::size_t number) {
  Resolved resolved;
  resolved.refusedLine = number;
  return resolved;
}

class Reporter {
 public:
  explicit Reporter(bool json) : json_(json) {}

  void Report(const Resolved& resolved) {
    if (resolved.refusedLine) {
      RefuseLine(*resolved.refusedLine);
    } else {
      Report(resolved.text, resolved.result);
    }
  }

  int ExitCode() const { return failed_ ? 1 : 0; }

 private:
  void RefuseLine(std::size_t number) {
    failed_ = true;
    std::cout.flush();
    std::cerr << "vidquill-cli resolve: line " << number
              << " of standard input holds a NUL byte; skipped\n";
  }

  void Report(const TextValue& text, const PageResolution& result) {
    if (result.failure) failed_ = true;
    if (json_) {
      // JSON text is UTF-8 whatever the locale.
      const ExchangeOutcome& outcome = result.outcome;
      nlohmann::ordered_json object;
      object["input"] = GbkToUtf8(text);
      object["address"] = TextOrNull(outcome.finalAddress, !outcome.finalAddress.empty());
      object["status"] =
          outcome.responded ? nlohmann::ordered_json(outcome.status) : nlohmann::ordered_json();
      object["video"] = TextOrNull(result.video, !result.failure);
      object["error"] = TextOrNull(result.failure.value_or(""), result.failure.has_value());
      std::cout << object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
                << '\n';
    } else if (result.failure) {
      std::cout.flush();
      std::cerr << LocaleLineWithControlsEncoded(*result.failure) << '\n';
    } else {
      std::cout << LocaleLineWithControlsEncoded(result.video) << '\n';
    }
    // Results show up as they come, also through a pipe.
    std::cout.flush();
  }

  bool json_;
  bool failed_ = false;
};

// Hands each input, in order, to add (a string to resolve, or a refused line's number).
template <typename Add>
void ForEachInput(const std::vector<std::string>& inputs, const Add& add) {
  if (!inputs.empty()) {
    for (const std::string& input : inputs) add(input, std::nullopt);
    return;
  }
  // Each line is taken as soon as it is read.
  std::size_t lineNumber = 0;
  while (const std::optional<InputLine> line = NextInputLine(std::cin, lineNumber)) {
    if (line->holdsNul) {
      add(std::string(), line->number);
    } else {
      add(line->text, std::nullopt);
    }
  }
}

}  // namespace

int RunResolve(const std::vector<std::string>& args) {
  CLI::App app("", "vidquill-cli resolve");
  SetUpCommand(app, kDescription, kFooter);
  bool json = false;
  bool exact = false;
  unsigned jobs = 1;
  std::vector<std::string> inputs;
  app.add_flag("--json", json,
               "print one JSON object per input: input, address (the page's final address), "
               "status, video, error");
  app.add_flag("--exact", exact,
               "use each text exactly as typed, as the window does, and print the derived "
               "address unchanged");
  app.add_option("-j,--jobs", jobs,
                 "resolve up to N inputs at once (1 to " + std::to_string(kMaxJobs) +
                     ", default 1); results still come in the order given")
      ->check(CLI::Range(1u, kMaxJobs))
      ->option_text("N");
  app.add_option("text", inputs, "share text or share-page address");
  if (const std::optional<int> ended = ParseCommand(app, args)) return *ended;

  Reporter reporter(json);
  if (jobs == 1) {
    ForEachInput(inputs, [&](const std::string& input, std::optional<std::size_t> refused) {
      reporter.Report(refused ? RefusedLine(*refused) : ResolveInput(input, exact));
    });
    return reporter.ExitCode();
  }
  {
    OrderedJobs<Resolved> running(jobs, [&](Resolved& resolved) { reporter.Report(resolved); });
    ForEachInput(inputs, [&](const std::string& input, std::optional<std::size_t> refused) {
      if (refused) {
        running.Add([number = *refused] { return RefusedLine(number); });
      } else {
        running.Add([input, exact] { return ResolveInput(input, exact); });
      }
    });
    running.Finish();
  }
  return reporter.ExitCode();
}

}  // namespace vq::cli
