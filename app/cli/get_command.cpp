// `vidquill-cli get`: resolves each share page and downloads its video, with the page as
// Referer, into a file.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/command_line.h"
#include "app/cli/commands.h"
#include "app/cli/fetch_files.h"
#include "app/cli/fetch_progress.h"
#include "app/cli/input_lines.h"
#include "app/cli/page_resolution.h"
#include "app/cli/platform_errors.h"
#include "app/gbk_convert.h"
#include "app/share_text.h"
#include "app/video_file_name.h"
#include "web/exchange.h"

namespace vq::cli {
namespace {

constexpr int kFailed = 1;
constexpr int kHttpError = 3;

constexpr const char* kDescription =
    "Resolves each share page as 'vidquill-cli resolve' does and downloads its video, sending\n"
    "the page's address as Referer. Without -o the file is named after the last segment of the\n"
    "video address's path and lands in the current folder; an existing file is kept unless\n"
    "--force is given. Without arguments the inputs are the lines of standard input.";

constexpr const char* kFooter =
    "A body that arrives whole replaces the file at once; one cut short is kept as FILE.part.\n"
    "The name of each saved file is printed on standard output.\n"
    "Exit status: 0 when every video was saved; otherwise that of the first input that failed:\n"
    "1 for a page or download that failed, 3 when the video's server answered 400 or more;\n"
    "2 on a usage error.";

struct Options {
  std::optional<std::string> output;
  bool force = false;
  bool silent = false;
};

// One line on standard error; the texts in it are GBK.
void Say(const TextValue& gbk) {
  std::cout.flush();
  std::string line = "vidquill-cli get: " + GbkToLocale(gbk);
  for (char& c : line) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  std::cerr << line << '\n';
}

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

// Downloads one video into the file; the exit status of this input.
int Download(const TextValue& video, const TextValue& referer, const std::string& fileName,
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

  const TextValue name = LocaleToGbk(fileName);
  if (!outcome.responded) {
    Say("no response from " + video + ErrorNote(outcome.error));
    return kFailed;
  }
  if (outcome.status < 200 || outcome.status >= 300) {
    Say("HTTP " + std::to_string(outcome.status) + " from " + video);
    return outcome.status >= 400 ? kHttpError : kFailed;
  }
  if (!file) {
    Say("cannot write " + name + ": " + LocaleToGbk(error));
    return kFailed;
  }
  // A file left behind by a failed write is removed with the temporary file.
  if (!written) {
    Say("writing " + name + " failed");
    return kFailed;
  }
  if (!outcome.complete) {
    const std::string part = file->KeepPart(error);
    Say("incomplete video from " + video + " (" + BodyCount(outcome) + " bytes)" +
        ErrorNote(outcome.error) +
        (part.empty() ? std::string() : "; kept as " + LocaleToGbk(part)));
    return kFailed;
  }
  // The name may have been taken while the body came in: the move itself then refuses it.
  bool taken = false;
  if ((!replace && NameInUse(fileName)) || !file->Commit(error, replace, &taken)) {
    if (taken || error.empty()) {
      Say(name + " exists; not overwritten (--force replaces it)");
    } else {
      Say("cannot save " + name + ": " + LocaleToGbk(error));
    }
    return kFailed;
  }
  std::cout << fileName << '\n';
  std::cout.flush();
  return 0;
}

// One input (native encoding) from share text to saved file; its exit status.
int Get(const std::string& given, const Options& options) {
  const TextValue address = AddressInShareText(LocaleToGbk(given));
  const PageResolution page = ResolvePage(address, false);
  if (page.failure) {
    std::cout.flush();
    // The same line as resolve gives.
    std::cerr << GbkToLocale(*page.failure) << '\n';
    return kFailed;
  }
  std::string fileName;
  if (options.output) {
    fileName = *options.output;
  } else {
    const std::optional<TextValue> name = VideoFileName(page.video);
    if (!name) {
      Say("no safe file name in " + page.video +
          " (its last path segment is empty or could leave this folder); give -o FILE");
      return kFailed;
    }
    fileName = GbkToLocale(*name);
    if (!options.force && NameInUse(fileName)) {
      Say(*name + " exists; not overwritten (--force replaces it)");
      return kFailed;
    }
  }
  const TextValue referer = page.outcome.finalAddress.empty() ? address : page.outcome.finalAddress;
  return Download(page.video, referer, fileName, options.force || options.output.has_value(),
                  options.silent);
}

}  // namespace

int RunGet(const std::vector<std::string>& args) {
  CLI::App app("", "vidquill-cli get");
  SetUpCommand(app, kDescription, kFooter);
  Options options;
  std::vector<std::string> inputs;
  app.add_option("-o,--output", options.output, "save to FILE (one input only)")->type_name("FILE");
  app.add_flag("--force", options.force, "replace a file of the video's name");
  app.add_flag("-s,--silent", options.silent, "no progress line");
  app.add_option("text", inputs, "share text or share-page address");
  if (const std::optional<int> ended = ParseCommand(app, args)) return *ended;

  if (inputs.empty()) {
    std::size_t lineNumber = 0;
    while (const std::optional<InputLine> line = NextInputLine(std::cin, lineNumber)) {
      if (line->holdsNul) {
        std::cerr << "vidquill-cli get: line " << line->number
                  << " of standard input holds a NUL byte; skipped\n";
      } else {
        inputs.push_back(line->text);
      }
    }
  }
  if (options.output && inputs.size() > 1) {
    return UsageError(
        app, "-o names one file, but " + std::to_string(inputs.size()) + " inputs were given");
  }
  int status = 0;
  for (const std::string& input : inputs) {
    const int result = Get(input, options);
    if (status == 0) status = result;
  }
  return status;
}

}  // namespace vq::cli
