// `vidquill-cli get`: resolves each share page and downloads its video, with the page as
// Referer, into a file.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/command_line.h"
#include "app/cli/commands.h"
#include "app/cli/input_lines.h"
#include "app/cli/output_file.h"
#include "app/cli/page_resolution.h"
#include "app/cli/platform_errors.h"
#include "app/cli/progress_line.h"
#include "app/cli/report.h"
#include "app/gbk_convert.h"
#include "app/share_text.h"
#include "app/video_file_name.h"
#include "web/exchange.h"

namespace vq::cli {
namespace {

constexpr const char* kDescription = TrMark(
    "Resolves each share page as 'vidquill-cli resolve' does and downloads its video, sending\n"
    "the page's address as Referer. Without -o the file is named after the last segment of the\n"
    "video address's path and lands in the current folder; an existing file is kept unless\n"
    "--force is given. Without arguments the inputs are the lines of standard input.");

constexpr const char* kFooter = TrMark(
    "A body that arrives whole replaces the file at once; one cut short is kept as FILE.part.\n"
    "The name of each saved file is printed on standard output (not with -o -).\n"
    "Exit status: 0 when every video was saved; otherwise that of the first input that failed;\n"
    "2 on a usage error.");

struct Options {
  std::optional<std::string> output;
  bool force = false;
  bool silent = false;
};

// Whether anything holds the name: anything but a plain file, or a file that opens. The kind is
// asked first: opening a named pipe would wait for a writer.
bool NameInUse(const std::string& name) {
  if (!platform::IsRegularOrAbsent(name)) return true;
  if (std::FILE* file = OpenNativeFile(name, "rb")) {
    std::fclose(file);
    return true;
  }
  return false;
}

Failure Taken(const std::string& fileName) {
  return {Msg("%1 exists; not overwritten (--force replaces it)", Native(fileName)),
          ExitStatus::kUnsafeFileName};
}

// Downloads one video into the file; the exit status of this input.
ExitStatus Download(const TextValue& video, const TextValue& referer, const std::string& fileName,
                    bool replace, bool silent) {
  ExchangeRequest request;
  request.url = video;
  request.headers = "Referer: " + referer;
  std::unique_ptr<OutputFile> file;
  std::unique_ptr<ProgressLine> progress;
  std::string error;
  bool written = true;
  const auto onResponse = [&](const ExchangeOutcome& soFar) {
    // Only a success is a video; an error page never lands in the file.
    if (soFar.status < 200 || soFar.status >= 300) return false;
    file = OutputFile::Open(fileName, error);
    if (!file) return false;
    progress = std::make_unique<ProgressLine>(stderr, !silent && StandardErrorIsTerminal(),
                                              soFar.contentLength);
    return true;
  };
  std::uint64_t received = 0;
  const auto sink = [&](std::string_view bytes) {
    received += bytes.size();
    progress->Update(received);
    written = std::fwrite(bytes.data(), 1, bytes.size(), file->Stream()) == bytes.size();
    return written;
  };
  const ExchangeOutcome outcome = Exchange(request, sink, onResponse);
  if (progress) progress->Finish(received);

  const auto fail = [](const Failure& failure) {
    Say(failure.message);
    return failure.status;
  };
  if (!outcome.responded) {
    return fail({Msg("no response from %1%2", Gbk(video), ErrorNote(outcome.error)),
                 NoResponseStatus(outcome)});
  }
  if (outcome.status < 200 || outcome.status >= 300) {
    return fail({Msg("HTTP %1 from %2", outcome.status, Gbk(video)),
                 outcome.status >= 400 ? ExitStatus::kHttpError : ExitStatus::kOther});
  }
  if (!file) {
    return fail(
        {Msg("cannot write %1: %2", Native(fileName), Native(error)), ExitStatus::kWriteError});
  }
  // A file left behind by a failed write is removed with the temporary file.
  if (!written) return fail({Msg("writing %1 failed", Native(fileName)), ExitStatus::kWriteError});
  if (!outcome.complete) {
    const std::string part = file->KeepPart(error);
    if (part.empty()) {
      return fail({Msg("incomplete video from %1 (%2 bytes)%3", Gbk(video), BodyCount(outcome),
                       ErrorNote(outcome.error)),
                   ExitStatus::kBodyCut});
    }
    return fail({Msg("incomplete video from %1 (%2 bytes)%3; kept as %4", Gbk(video),
                     BodyCount(outcome), ErrorNote(outcome.error), Native(part)),
                 ExitStatus::kBodyCut});
  }
  // The name may have been taken while the body came in: the move itself then refuses it.
  bool taken = false;
  if ((!replace && NameInUse(fileName)) || !file->Commit(error, replace, &taken)) {
    if (taken || error.empty()) return fail(Taken(fileName));
    return fail(
        {Msg("cannot save %1: %2", Native(fileName), Native(error)), ExitStatus::kWriteError});
  }
  // Standard output carries the video itself with -o -.
  if (fileName != "-") WriteOut(fileName + "\n");
  FlushOut();
  return ExitStatus::kSuccess;
}

// One input from share text to saved file; its exit status.
ExitStatus Get(const Input& input, const Options& options) {
  if (input.refusedLine) {
    const Failure refused = RefusedLineFailure(*input.refusedLine);
    Say(refused.message);
    return refused.status;
  }
  const TextValue address = AddressInShareText(LocaleToGbk(input.text));
  const PageResolution page = ResolvePage(address, false);
  if (page.failure) {
    Say(page.failure->message);
    return page.failure->status;
  }
  std::string fileName;
  if (options.output) {
    fileName = *options.output;
  } else {
    const std::optional<TextValue> name = VideoFileName(page.video);
    if (!name) {
      Say(
          Msg("no safe file name in %1 (its last path segment is empty or could leave this "
              "folder); give -o FILE",
              Gbk(page.video)));
      return ExitStatus::kUnsafeFileName;
    }
    fileName = GbkToLocale(*name);
    if (!options.force && NameInUse(fileName)) {
      const Failure taken = Taken(fileName);
      Say(taken.message);
      return taken.status;
    }
  }
  const TextValue referer = page.outcome.finalAddress.empty() ? address : page.outcome.finalAddress;
  return Download(page.video, referer, fileName, options.force || options.output.has_value(),
                  options.silent);
}

}  // namespace

int RunGet(const std::vector<std::string>& args) {
  CLI::App app("", "vidquill-cli get");
  SetUpCommand(app, Tr(kDescription), Tr(kFooter));
  Options options;
  std::vector<std::string> inputs;
  app.add_option("-o,--output", options.output, Tr("save to FILE (one input only)"))
      ->type_name("FILE");
  app.add_flag("--force", options.force, Tr("replace a file of the video's name"));
  app.add_flag("-s,--silent", options.silent, Tr("no progress line"));
  app.add_option("text", inputs, Tr("share text or share-page address"));
  if (const std::optional<int> ended = ParseCommand(app, args)) return *ended;
  if (options.output && inputs.size() > 1) {
    return UsageError(app, Msg("-o names one file, but %1 inputs were given", inputs.size()));
  }
  if (options.output && *options.output == "-") UseBinaryStandardStreams();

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
