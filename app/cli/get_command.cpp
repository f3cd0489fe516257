// SPDX-License-Identifier: MIT
// `vidquill-cli get`: resolves each share page and downloads its video, with the page as
// Referer, into a file.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/cli/command_line.h"
#include "app/cli/commands.h"
#include "app/cli/input_lines.h"
#include "app/cli/interruption.h"
#include "app/cli/network_options.h"
#include "app/cli/ordered_jobs.h"
#include "app/cli/output_file.h"
#include "app/cli/page_resolution.h"
#include "app/cli/progress_board.h"
#include "app/cli/report.h"
#include "app/cli/video_download.h"
#include "app/gbk_convert.h"
#include "app/share_text.h"
#include "app/video_file_name.h"

namespace vq::cli {
namespace {

constexpr const char* kSummary = TrMark("download the video of each share page into a file");

constexpr const char* kDescription = TrMark(
    "Resolves each share page as 'vidquill-cli resolve' does and downloads its video, sending "
    "the page's address as Referer. Without -o the file is named after the last segment of the "
    "video address's path and lands in the current folder; an existing file is kept unless "
    "--force is given. Without arguments the inputs are the lines of standard input.");

constexpr const char* kFooter = TrMark(
    "A body that arrives whole replaces the file at once; one cut short or interrupted stays in "
    "FILE.part, which -c continues. "
    "The name of each saved file is printed on standard output (not with -o -).\n"
    "\n"
    "Exit status: 0 when every video was saved; otherwise that of the first input that failed; "
    "2 on a usage error.");

constexpr unsigned kMaxJobs = 16;

// The names this run saves under: a second input that derives a name already taken by an
// earlier one is refused, never written into the first one's file. Under -j the first name of
// each input is claimed in input order, so that the earlier input keeps it however fast the
// pages come; inputs are numbered from 0 as given, and the jobs start in that order.
class NameClaims {
 public:
  // False when the name is taken. Waits until every earlier input has claimed its first name
  // or settled without one; settles this input.
  bool Claim(std::size_t input, const std::string& name) {
    std::unique_lock<std::mutex> lock(mutex_);
    turn_.wait(lock, [&] { return settled_ >= input; });
    const bool claimed = names_.insert(name).second;
    SettleLocked(input);
    return claimed;
  }
  // The input claims no first name (any more): later inputs need not wait for it.
  void Settle(std::size_t input) {
    const std::lock_guard<std::mutex> lock(mutex_);
    SettleLocked(input);
  }

 private:
  void SettleLocked(std::size_t input) {
    if (input < settled_ || !ahead_.insert(input).second) return;
    while (ahead_.erase(settled_) != 0) ++settled_;
    turn_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable turn_;
  std::set<std::string> names_;
  std::size_t settled_ = 0;      // every input before it has settled
  std::set<std::size_t> ahead_;  // settled inputs after it
};

// The name a video is saved under: the last segment of its address as sent, read as people read
// it, in the locale's encoding; a character the locale cannot write leaves the segment as sent.
std::string SavedFileName(const Hop& video) {
  const TextValue segment = VideoFileName(video.sent).value_or(TextValue());
  const std::string decoded = DecodedFileName(segment);
  const std::string native = Utf8ToLocale(decoded);
  if (std::count(native.begin(), native.end(), '?') !=
      std::count(decoded.begin(), decoded.end(), '?')) {
    return std::string(segment);
  }
  return native;
}

ExitStatus Refuse(const Failure& failure) {
  Say(failure.message);
  return failure.status;
}

// One address from share page to saved file; its exit status.
ExitStatus Get(const TextValue& address, const GetOptions& options, NameClaims& claims,
               std::size_t input) {
  const auto started = std::chrono::steady_clock::now();
  const PageResolution page = ResolvePage(address, false, options.page, started);
  if (page.failure) {
    claims.Settle(input);
    return Refuse(*page.failure);
  }
  std::string fileName;
  if (options.output) {
    fileName = *options.output;
  } else {
    fileName = SavedFileName(page.video);
    if (fileName.empty()) claims.Settle(input);
    if (!fileName.empty() && !claims.Claim(input, fileName)) {
      return Refuse({Msg("%1 is taken by an earlier input's video; not written", Native(fileName)),
                     ExitStatus::kUnsafeFileName});
    }
    if (const std::optional<Failure> refused =
            DerivedNameFailure(page.video.shown, fileName, options.force, options.resume)) {
      return Refuse(*refused);
    }
  }
  const auto freshAddress = [&]() -> std::optional<Hop> {
    const PageResolution again =
        ResolvePage(address, false, options.page, std::chrono::steady_clock::now());
    if (again.failure) return std::nullopt;
    return again.video;
  };
  return DownloadVideo({page.video, page.hops.back().sent, fileName,
                        options.force || options.output.has_value(), options.silent, options.resume,
                        &options.page.network, started, freshAddress});
}

// Each address an input takes (every one with --all, else the first), in order; the status of
// the first that failed.
ExitStatus Get(const Input& input, const GetOptions& options, NameClaims& claims,
               std::size_t number) {
  if (input.refusedLine) return Refuse(RefusedLineFailure(*input.refusedLine));
  const TextValue text = LocaleToGbk(input.text);
  std::vector<TextValue> addresses = AddressesInShareText(text);
  if (addresses.empty()) addresses.push_back(text);
  if (!options.all) {
    if (addresses.size() > 1) Say(MoreAddressesNote(addresses.size() - 1));
    addresses.resize(1);
  }
  BatchStatus status;
  for (const TextValue& address : addresses) status.Add(Get(address, options, claims, number));
  return status.Status();
}

// Running out of memory ends this input alone. number: the input's place, from 0.
ExitStatus GetSafely(const Input& input, const GetOptions& options, NameClaims& claims,
                     std::size_t number) {
  // However the input ends, the inputs after it claim without waiting for it.
  struct Settled {
    NameClaims& claims;
    std::size_t number;
    ~Settled() { claims.Settle(number); }
  } const settled{claims, number};
  try {
    return Get(input, options, claims, number);
  } catch (const std::bad_alloc&) {
    return Refuse({Msg("out of memory while handling %1", Native(input.text)), ExitStatus::kOther});
  }
}

// What one job gave, its lines held until its turn.
struct Got {
  ExitStatus status = ExitStatus::kSuccess;
  std::shared_ptr<HeldOutput> output = std::make_shared<HeldOutput>();
};

}  // namespace

CLI::App* AddGetCommand(CLI::App& program, GetOptions& options, bool& version) {
  CLI::App* app = program.add_subcommand("get", "");
  SetUpCommand(*app, kSummary, kDescription, kFooter, version);
  CLI::Option* output =
      app->add_option("-o,--output", options.output, Tr("save to FILE (one input only)"))
          ->type_name("FILE");
  app->add_flag("--all", options.all,
                Tr("download the video of every address in each text, each as an input of its "
                   "own"))
      ->excludes(output);
  app->add_flag("--force", options.force, Tr("replace a file of the video's name"));
  app->add_flag("-s,--silent", options.silent, Tr("no progress line"));
  app->add_flag("-c,--continue", options.resume,
                Tr("continue a download kept in FILE.part; a FILE already whole is left as it is"));
  app->add_option("-j,--jobs", options.jobs,
                  Msg("download up to N videos at once (1 to %1, default 1); the saved names "
                      "still come in the order given",
                      kMaxJobs)
                      .Localized())
      ->check(CLI::Range(1u, kMaxJobs))
      ->option_text("N");
  AddNetworkOptions(*app, options.page.network,
                    Msg("end each exchange after S seconds: the page, and each try at the video "
                        "(without it, a page gets %1 s in all, retries included, and a video has "
                        "no overall limit)",
                        Arg::Own(SecondsText(PageOptions::kPageTimeMs)))
                        .Localized());
  AddPageSizeOption(*app, options.page.maxBytes);
  app->add_option("text", options.inputs, Tr("share text or share-page address"));
  return app;
}

int RunGet(const CLI::App& app, const GetOptions& options) {
  const std::vector<std::string>& inputs = options.inputs;
  if (options.output && inputs.size() > 1) {
    return UsageError(app, Msg("-o names one file, but %1 inputs were given", inputs.size()));
  }
  if (options.output && *options.output == "-") UseBinaryStandardStreams();
  HandleInterruptions();

  const ProgressBoard board(stderr, !options.silent && StandardErrorIsTerminal());
  NameClaims claims;
  BatchStatus status;
  std::size_t count = 0;
  std::size_t number = 0;
  // Lines of standard input are not counted ahead: one with -o is the only one taken.
  const auto beyondOutput = [&] {
    if (!options.output || ++count == 1) return false;
    Say(Msg("-o names one file: input %1 is not downloaded", count));
    status.Add(ExitStatus::kUsage);
    return true;
  };
  // With -o there is one video, which may go to standard output: it is never held back.
  if (options.jobs == 1 || options.output) {
    ForEachInput(inputs, [&](const Input& input) {
      if (!beyondOutput()) status.Add(GetSafely(input, options, claims, number++));
    });
  } else {
    OrderedJobs<Got> running(options.jobs, [&](Got& got) {
      got.output->Release();
      status.Add(got.status);
    });
    ForEachInput(inputs, [&](Input input) {
      running.Add([input = std::move(input), &options, &claims, at = number++] {
        Got got;
        const HoldOutput hold(*got.output);
        got.status = GetSafely(input, options, claims, at);
        return got;
      });
    });
    running.Finish();
  }
  return Code(FinishStandardOutput(status.Status()));
}

}  // namespace vq::cli
