#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/commands.h"
#include "app/gbk_convert.h"
#include "app/resolve_video_address.h"
#include "text/byte_buffer.h"
#include "web/percent_encode.h"

namespace vq::cli {
namespace {

constexpr const char* kResolveUsage =
    "usage: vidquill-cli resolve [--json] [URL ...]\n"
    "\n"
    "Downloads each share page and prints the address of its video, one line per address, in\n"
    "the order given. Without URL arguments the addresses are read from standard input, one\n"
    "per line. Addresses are used exactly as given.\n"
    "\n"
    "  --json     print one JSON object per line: {\"address\", \"video\", \"error\"}\n"
    "  --help     show this text\n"
    "\n"
    "Exit status: 0 when every address resolved, 1 when any failed, 2 on a usage error.\n";

// A failure as the JSON error field names it, and the lead of its message on standard error.
struct Failure {
  std::string_view error;
  std::string_view message;
};
constexpr Failure kCannotDownload{"cannot download", "cannot download: "};
constexpr Failure kNoPreview{"no video preview", "no video preview in: "};

struct Outcome {
  TextValue video;
  std::optional<Failure> failure;
};

Outcome Resolve(const TextValue& address) {
  ByteBuffer body;
  TextValue video = ResolveAddress(address, &body);
  if (body.empty()) return {std::move(video), kCannotDownload};
  // Nothing taken from the page: the derived address is the suffix alone.
  if (video == ".mp4") return {std::move(video), kNoPreview};
  return {std::move(video), std::nullopt};
}

// One result per line: control characters, which the page or an argument may carry, are
// percent-encoded so that they neither split a line nor reach the terminal raw.
std::string LocaleLineWithControlsEncoded(std::string_view gbk) {
  return PercentEncode(GbkToLocale(gbk),
                       [](unsigned char byte) { return byte < 0x20 || byte == 0x7F; });
}

class Reporter {
 public:
  explicit Reporter(bool json) : json_(json) {}

  void Report(const TextValue& address, const Outcome& outcome) {
    if (outcome.failure) failed_ = true;
    if (json_) {
      // JSON text is UTF-8 whatever the locale.
      nlohmann::ordered_json object;
      object["address"] = GbkToUtf8(address);
      object["video"] = outcome.failure ? nlohmann::ordered_json()
                                        : nlohmann::ordered_json(GbkToUtf8(outcome.video));
      object["error"] = outcome.failure
                            ? nlohmann::ordered_json(std::string(outcome.failure->error))
                            : nlohmann::ordered_json();
      std::cout << object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
                << '\n';
    } else if (outcome.failure) {
      std::cout.flush();
      std::cerr << outcome.failure->message << LocaleLineWithControlsEncoded(address) << '\n';
    } else {
      std::cout << LocaleLineWithControlsEncoded(outcome.video) << '\n';
    }
    // Results show up as they come, also through a pipe.
    std::cout.flush();
  }

  int ExitCode() const { return failed_ ? 1 : 0; }

 private:
  bool json_;
  bool failed_ = false;
};

}  // namespace

int RunResolve(const std::vector<std::string>& args) {
  bool json = false;
  bool optionsEnded = false;
  std::vector<TextValue> addresses;
  for (const std::string& arg : args) {
    if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      if (arg == "--") {
        optionsEnded = true;
      } else if (arg == "--json") {
        json = true;
      } else if (arg == "--help" || arg == "-h") {
        std::fputs(kResolveUsage, stdout);
        return 0;
      } else {
        std::fprintf(stderr, "vidquill-cli resolve: unknown option '%s'\n%s", arg.c_str(),
                     kResolveUsage);
        return 2;
      }
      continue;
    }
    addresses.push_back(LocaleToGbk(arg));
  }

  Reporter reporter(json);
  if (!addresses.empty()) {
    for (const TextValue& address : addresses) reporter.Report(address, Resolve(address));
    return reporter.ExitCode();
  }
  // One address per line, each resolved as soon as it is read; line ends (LF or CRLF) are not
  // part of the address, and empty lines are skipped.
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const TextValue address = LocaleToGbk(line);
    reporter.Report(address, Resolve(address));
  }
  return reporter.ExitCode();
}

}  // namespace vq::cli
