// SPDX-License-Identifier: MIT
// `vidquill-cli resolve`: the video address of each share page, or why there is none.
#include <CLI/CLI.hpp>
#include <chrono>
#include <cstddef>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/command_line.h"
#include "app/cli/commands.h"
#include "app/cli/input_lines.h"
#include "app/cli/network_options.h"
#include "app/cli/ordered_jobs.h"
#include "app/cli/page_resolution.h"
#include "app/cli/report.h"
#include "app/cli/tsv.h"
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

// The upper bound both in the help text of --jobs and in its range check.
constexpr unsigned kMaxJobs = 64;

enum class Format { kLines, kJson, kTsv };

struct Options {
  Format format = Format::kLines;
  bool exact = false;
  bool encoded = false;
  bool all = false;
  PageOptions page;
};

// What one input gave: its page resolved, or a line of standard input refused.
struct Resolved {
  TextValue text;                  // the input as read (GBK)
  std::optional<TextValue> taken;  // with --all: the address taken from it
  std::size_t more = 0;            // without --all: how many addresses it holds beyond the first
  PageResolution result;
};

// The inputs' work, one unit per page to resolve; safe on any thread.
using Work = std::function<Resolved()>;

// Its time counts from when its work begins, not from when it was read.
PageResolution Resolve(const TextValue& address, bool exact, const PageOptions& options) {
  return ResolvePage(address, exact, options, std::chrono::steady_clock::now());
}

// Turns one input into units of work and hands each to add: one for a refused line, for --exact or
// by default, and one per address with --all. The units copy the texts they need but refer to
// options, which must therefore outlive the last of them.
void AddWork(const Input& input, const Options& options, const std::function<void(Work)>& add) {
  TextValue text = LocaleToGbk(input.text);
  if (input.refusedLine) {
    // A refused line becomes a unit too, rather than being reported at once, so that its failure
    // comes out in its place among the other inputs.
    add([text, line = *input.refusedLine] {
      Resolved resolved{text, std::nullopt, 0, {}};
      resolved.result.failure = RefusedLineFailure(line);
      return resolved;
    });
    return;
  }
  // The text goes on whole, without a search for addresses in it.
  if (options.exact) {
    add([text, &options] {
      return Resolved{text, std::nullopt, 0, Resolve(text, true, options.page)};
    });
    return;
  }
  std::vector<TextValue> addresses = AddressesInShareText(text);
  // A text without an address is tried as it stands, so the input still gets a result of its own.
  // It also keeps the list from being empty, which front() and size() - 1 below depend on.
  if (addresses.empty()) addresses.push_back(text);
  if (!options.all) {
    // A text holding three addresses gives one unit, for the first, with more set to 2.
    add([text, first = addresses.front(), more = addresses.size() - 1, &options] {
      return Resolved{text, std::nullopt, more, Resolve(first, false, options.page)};
    });
    return;
  }
  for (const TextValue& address : addresses) {
    // Here three addresses give three units, each with the same input text and its own taken
    // address.
    add([text, address, &options] {
      return Resolved{text, address, 0, Resolve(address, false, options.page)};
    });
  }
}

nlohmann::ordered_json TextOrNull(std::string_view gbk, bool present) {
  return present ? nlohmann::ordered_json(GbkToUtf8(gbk)) : nlohmann::ordered_json();
}

// Prints results one at a time in the chosen format and gathers the exit status from their
// failures. It keeps a reference to the options, which must outlive it.
class Reporter {
 public:
  explicit Reporter(const Options& options) : options_(options) {}

  void Report(const Resolved& resolved) {
    const PageResolution& result = resolved.result;
    // Added before anything is printed and for every format, so the exit status does not depend on
    // how results are shown.
    if (result.failure) status_.Add(result.failure->status);
    if (resolved.more > 0) Say(MoreAddressesNote(resolved.more));
    // Picks the address as sent or as people read it. The view points into the hop, so it is good
    // only as long as resolved is.
    const auto form = [&](const Hop& hop) -> std::string_view {
      return options_.encoded ? std::string_view(hop.sent) : std::string_view(hop.shown);
    };
    // Left empty on failure, so result.video is read only when the page resolved.
    const std::string_view video = result.failure ? std::string_view() : form(result.video);
    switch (options_.format) {
      case Format::kJson: {
        // JSON text is UTF-8 whatever the locale, and English.
        const ExchangeOutcome& outcome = result.outcome;
        // The ordered kind keeps keys in the order they are added, so this sequence is the order
        // in the printed object.
        nlohmann::ordered_json object;
        object["input"] = GbkToUtf8(resolved.text);
        if (resolved.taken) object["taken"] = GbkToUtf8(*resolved.taken);
        // The window's request went where the platform says it went.
        std::string_view address;
        // Without a response, address and status are both null. With one, the address is the last
        // hop's, so there must be at least one hop; with --exact the outcome's final address comes
        // first, if it is not empty.
        if (outcome.responded) {
          address = options_.exact && !outcome.finalAddress.empty()
                        ? std::string_view(outcome.finalAddress)
                        : form(result.hops.back());
        }
        object["address"] = TextOrNull(address, outcome.responded);
        object["status"] =
            outcome.responded ? nlohmann::ordered_json(outcome.status) : nlohmann::ordered_json();
        object["video"] = TextOrNull(video, !result.failure);
        object["error"] = result.failure ? nlohmann::ordered_json(result.failure->message.English())
                                         : nlohmann::ordered_json();
        // An indent of -1 keeps the object on one line. The replace handler puts U+FFFD for bytes
        // that are not UTF-8, where the default would throw.
        WriteOut(object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) +
                 "\n");
        FlushOut();
        break;
      }
      case Format::kTsv:
        // Three columns, one of the last two empty: a failure has no video and a success no
        // reason. With --all the first column is the address taken, not the whole text.
        WriteOut(TsvLine(
            {GbkToLocale(resolved.taken ? *resolved.taken : resolved.text), GbkToLocale(video),
             result.failure ? Utf8ToLocale(result.failure->message.English()) : std::string()}));
        FlushOut();
        break;
      case Format::kLines:
        // Failures go to standard error here, so standard output holds nothing but addresses.
        if (result.failure) {
          Say(result.failure->message);
        } else {
          WriteResultLine(video);
        }
        break;
    }
  }

  ExitStatus Status() const { return status_.Status(); }

 private:
  const Options& options_;
  BatchStatus status_;
};

}  // namespace

// The options are bound by reference and filled in when the command line is parsed, so options and
// version must live at least until then.
CLI::App* AddResolveCommand(CLI::App& program, ResolveOptions& options, bool& version) {
  CLI::App* app = program.add_subcommand("resolve", "");
  SetUpCommand(*app, kSummary, kDescription, kFooter, version);
  CLI::Option* json =
      app->add_flag("--json", options.json,
                    Tr("print one JSON object per input: input, address (the page's final "
                       "address), status, video, error (and taken, with --all)"));
  app->add_flag("--tsv", options.tsv,
                Tr("print one line per input: INPUT, VIDEO and REASON separated by tabs, one of "
                   "the last two empty"))
      ->excludes(json);
  // Cannot be combined with --all, because AddWork does not look for addresses in an exact text.
  CLI::Option* exact =
      app->add_flag("--exact", options.exact,
                    Tr("use each text exactly as typed, as the window does, and print the "
                       "derived address unchanged"));
  app->add_flag("--all", options.all,
                Tr("resolve every address in each text, each as an input of its own"))
      ->excludes(exact);
  app->add_flag("--encoded", options.encoded,
                Tr("print addresses as they are sent (%XX), not as people read them"));
  // The check refuses 0 and anything above kMaxJobs, so RunResolve gets a count from 1 to 64.
  app->add_option("-j,--jobs", options.jobs,
                  Msg("resolve up to N inputs at once (1 to %1, default 1); results still come in "
                      "the order given",
                      kMaxJobs)
                      .Localized())
      ->check(CLI::Range(1u, kMaxJobs))
      ->option_text("N");
  AddNetworkOptions(*app, options.page.network,
                    Msg("end each exchange after S seconds (without it, a page gets %1 s in all, "
                        "retries included)",
                        Arg::Own(SecondsText(PageOptions::kPageTimeMs)))
                        .Localized());
  AddPageSizeOption(*app, options.page.maxBytes);
  app->add_option("text", options.inputs, Tr("share text or share-page address"));
  return app;
}

// Copies the parsed flags into Options, runs the inputs through AddWork and Reporter, and ends
// with the flush that can turn a success into a write error.
int RunResolve(const CLI::App&, const ResolveOptions& given) {
  Options options;
  // At most one of the two flags is set, as the options exclude each other; neither means plain
  // lines.
  options.format = given.json ? Format::kJson : given.tsv ? Format::kTsv : Format::kLines;
  options.exact = given.exact;
  options.encoded = given.encoded;
  options.all = given.all;
  options.page = given.page;

  Reporter reporter(options);
  // With one job, each unit is run and reported on this thread before the next is made, so an
  // input's result is out before its callback returns.
  if (given.jobs == 1) {
    ForEachInput(given.inputs, [&](const Input& input) {
      AddWork(input, options, [&](const Work& work) { reporter.Report(work()); });
    });
  } else {
    // Declared after reporter and options, so it is destroyed before them; its units and its
    // callback refer to both.
    OrderedJobs<Resolved> running(given.jobs,
                                  [&](Resolved& resolved) { reporter.Report(resolved); });
    ForEachInput(given.inputs, [&](const Input& input) {
      AddWork(input, options, [&](Work work) { running.Add(std::move(work)); });
    });
    // Has to come before Status() is read, or failures of jobs still running would be missing from
    // the exit status.
    running.Finish();
  }
  return Code(FinishStandardOutput(reporter.Status()));
}

}  // namespace vq::cli
