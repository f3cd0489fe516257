// `vidquill-cli get`: resolves each share page and downloads its video, with the page as
// Referer, into a file.
#include <CLI/CLI.hpp>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/command_line.h"
#include "app/cli/commands.h"
#include "app/cli/input_lines.h"
#include "app/cli/interruption.h"
#include "app/cli/output_file.h"
#include "app/cli/page_resolution.h"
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

// One input from share text to saved file; its exit status.
ExitStatus Get(const Input& input, const GetOptions& options) {
  if (input.refusedLine) {
    const Failure refused = RefusedLineFailure(*input.refusedLine);
    Say(refused.message);
    return refused.status;
  }
  const TextValue address = AddressInShareText(LocaleToGbk(input.text));
  const PageResolution page =
      ResolvePage(address, false, PageOptions{}, std::chrono::steady_clock::now());
  if (page.failure) {
    Say(page.failure->message);
    return page.failure->status;
  }
  std::string fileName;
  if (options.output) {
    fileName = *options.output;
  } else {
    fileName = GbkToLocale(VideoFileName(page.video.shown).value_or(TextValue()));
    if (const std::optional<Failure> refused =
            DerivedNameFailure(page.video.shown, fileName, options.force, options.resume)) {
      Say(refused->message);
      return refused->status;
    }
  }
  return DownloadVideo({page.video, page.hops.back().sent, fileName,
                        options.force || options.output.has_value(), options.silent,
                        options.resume});
}

}  // namespace

CLI::App* AddGetCommand(CLI::App& program, GetOptions& options, bool& version) {
  CLI::App* app = program.add_subcommand("get", "");
  SetUpCommand(*app, kSummary, kDescription, kFooter, version);
  app->add_option("-o,--output", options.output, Tr("save to FILE (one input only)"))
      ->type_name("FILE");
  app->add_flag("--force", options.force, Tr("replace a file of the video's name"));
  app->add_flag("-s,--silent", options.silent, Tr("no progress line"));
  app->add_flag("-c,--continue", options.resume,
                Tr("continue a download kept in FILE.part; a FILE already whole is left as it is"));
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

  BatchStatus status;
  std::size_t count = 0;
  ForEachInput(inputs, [&](const Input& input) {
    // Lines of standard input are not counted ahead: one with -o is the only one taken.
    if (options.output && ++count > 1) {
      Say(Msg("-o names one file: input %1 is not downloaded", count));
      status.Add(ExitStatus::kUsage);
      return;
    }
    status.Add(Get(input, options));
  });
  return Code(FinishStandardOutput(status.Status()));
}

}  // namespace vq::cli
