// `vidquill-cli resolve`: the video address of each share page, or why there is none.
#include <CLI/CLI.hpp>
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
#include "app/cli/report.h"
#include "app/gbk_convert.h"
#include "app/share_text.h"

namespace vq::cli {
namespace {

constexpr const char* kSummary = TrMark("print the video address of each share page");

constexpr const char* kDescription = TrMark(
    "Downloads each share page and prints the address of its video, one line per input, in the "
    "order given. Each argument (or, without arguments, each line of standard input) may be a "
    "whole pasted share text: its first http:// or https:// address is used. A preview address "
    "that the page gives relative to itself is printed as an absolute one.");

constexpr const char* kFooter = TrMark(
    "Each failure is one line on standard error naming its reason and the address.\n"
    "\n"
    "Exit status: 0 when every input resolved; otherwise that of the first input that failed; "
    "2 on a usage error.");

constexpr unsigned kMaxJobs = 64;

nlohmann::ordered_json TextOrNull(std::string_view gbk, bool present) {
  return present ? nlohmann::ordered_json(GbkToUtf8(gbk)) : nlohmann::ordered_json();
}

// What one input gave: its page resolved, or a line of standard input refused.
struct Resolved {
  TextValue text;
  PageResolution result;
};

// One input as given (native encoding); safe on any thread.
Resolved ResolveInput(const Input& input, bool exact) {
  Resolved resolved;
  resolved.text = LocaleToGbk(input.text);
  if (input.refusedLine) {
    resolved.result.failure = RefusedLineFailure(*input.refusedLine);
    return resolved;
  }
  const TextValue address = exact ? resolved.text : AddressInShareText(resolved.text);
  resolved.result = ResolvePage(address, exact);
  return resolved;
}

class Reporter {
 public:
  explicit Reporter(bool json) : json_(json) {}

  void Report(const Resolved& resolved) {
    const PageResolution& result = resolved.result;
    if (result.failure) status_.Add(result.failure->status);
    if (json_) {
      // JSON text is UTF-8 whatever the locale, and English.
      const ExchangeOutcome& outcome = result.outcome;
      nlohmann::ordered_json object;
      object["input"] = GbkToUtf8(resolved.text);
      object["address"] = TextOrNull(outcome.finalAddress, !outcome.finalAddress.empty());
      object["status"] =
          outcome.responded ? nlohmann::ordered_json(outcome.status) : nlohmann::ordered_json();
      object["video"] = TextOrNull(result.video, !result.failure);
      object["error"] = result.failure ? nlohmann::ordered_json(result.failure->message.English())
                                       : nlohmann::ordered_json();
      WriteOut(object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) +
               "\n");
      FlushOut();
    } else if (result.failure) {
      Say(result.failure->message);
    } else {
      WriteResultLine(result.video);
    }
  }

  ExitStatus Status() const { return status_.Status(); }

 private:
  bool json_;
  BatchStatus status_;
};

}  // namespace

CLI::App* AddResolveCommand(CLI::App& program, ResolveOptions& options, bool& version) {
  CLI::App* app = program.add_subcommand("resolve", "");
  SetUpCommand(*app, kSummary, kDescription, kFooter, version);
  app->add_flag("--json", options.json,
                Tr("print one JSON object per input: input, address (the page's final address), "
                   "status, video, error"));
  app->add_flag("--exact", options.exact,
                Tr("use each text exactly as typed, as the window does, and print the derived "
                   "address unchanged"));
  app->add_option("-j,--jobs", options.jobs,
                  Msg("resolve up to N inputs at once (1 to %1, default 1); results still come in "
                      "the order given",
                      kMaxJobs)
                      .Localized())
      ->check(CLI::Range(1u, kMaxJobs))
      ->option_text("N");
  app->add_option("text", options.inputs, Tr("share text or share-page address"));
  return app;
}

int RunResolve(const CLI::App&, const ResolveOptions& options) {
  const bool json = options.json;
  const bool exact = options.exact;
  const unsigned jobs = options.jobs;
  const std::vector<std::string>& inputs = options.inputs;

  Reporter reporter(json);
  if (jobs == 1) {
    ForEachInput(inputs, [&](const Input& input) { reporter.Report(ResolveInput(input, exact)); });
  } else {
    OrderedJobs<Resolved> running(jobs, [&](Resolved& resolved) { reporter.Report(resolved); });
    ForEachInput(inputs, [&](Input input) {
      running.Add([input = std::move(input), exact] { return ResolveInput(input, exact); });
    });
    running.Finish();
  }
  return Code(FinishStandardOutput(reporter.Status()));
}

}  // namespace vq::cli
