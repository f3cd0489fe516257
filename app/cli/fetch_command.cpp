// `vidquill-cli fetch`: one exchange through the core, streamed to standard output or a file.
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "app/cli/command_line.h"
#include "app/cli/commands.h"
#include "app/cli/fetch_base64.h"
#include "app/cli/fetch_files.h"
#include "app/cli/fetch_options.h"
#include "app/cli/fetch_progress.h"
#include "app/cli/platform_errors.h"
#include "app/gbk_convert.h"
#include "text/text_ops.h"
#include "web/exchange.h"
#include "web/web_page_access.h"

namespace vq::cli {
namespace {

constexpr int kDone = 0;
constexpr int kNotDone = 1;
constexpr int kHttpFailure = 3;
// What WebPageAccess's header scan sees when no response came back.
constexpr std::int32_t kNoResponseBlock = 5000;

// Each byte becomes the code point of the same value, so JSON carries any bytes unchanged.
std::string BytesAsCodePoints(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out += c;
    } else {
      out += static_cast<char>(0xC0 | b >> 6);
      out += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return out;
}

std::string JsonText(std::string_view bytes) {
  return nlohmann::json(BytesAsCodePoints(bytes)).dump();
}

std::string Seconds(std::uint32_t ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", ms / 1000.0);
  return text;
}

// The header text as lines with a mark in front, on standard error.
void ShowHeaderLines(std::string_view marker, std::string_view text) {
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find("\r\n"), rest.size());
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(std::min(rest.size(), end + 2));
    if (line.empty() && rest.empty()) break;
    std::fprintf(stderr, "%.*s%s\n", static_cast<int>(marker.size()), marker.data(),
                 GbkToLocale(line).c_str());
  }
}

// What WebPageAccess would have handed back for the cookie and redirect parameters.
struct ScannedHeaders {
  TextValue responseCookies;
  TextValue redirectTarget;
  std::optional<TextValue> cookies;
};

ScannedHeaders Scan(const ExchangeOutcome& outcome, const std::optional<TextValue>& cookies) {
  ScannedHeaders scanned;
  const TextValue block = outcome.responded ? outcome.responseHeaders : SpaceText(kNoResponseBlock);
  scanned.cookies = cookies;
  ScanForPageAccess(block, scanned.cookies ? &*scanned.cookies : nullptr, scanned.responseCookies,
                    scanned.redirectTarget);
  return scanned;
}

class FetchRun {
 public:
  explicit FetchRun(const FetchOptions& options) : options_(options) {}

  int Run();

 private:
  bool OnResponse(const ExchangeOutcome& soFar);
  bool OnBody(std::string_view bytes);
  bool OpenOutput();
  bool Write(std::string_view bytes);
  void WriteJsonHead(const ExchangeOutcome& outcome);
  std::string JsonTail(const ExchangeOutcome& outcome);
  int NoResponse(const ExchangeOutcome& outcome);
  int Incomplete(const ExchangeOutcome& outcome);
  std::string OutputName() const { return options_.output.value_or("-"); }

  const FetchOptions& options_;
  ExchangeRequest request_;
  ByteBuffer postBytesSent_;
  std::unique_ptr<OutputFile> output_;
  std::string writeError_;
  bool writeFailed_ = false;
  bool httpFailure_ = false;
  std::uint64_t bodySoFar_ = 0;
  Base64Stream base64_;
  std::unique_ptr<ProgressLine> progress_;
};

bool FetchRun::OpenOutput() {
  if (output_) return true;
  output_ = OutputFile::Open(OutputName(), writeError_);
  if (!output_) {
    writeFailed_ = true;
    writeError_ = "cannot write '" + OutputName() + "': " + writeError_;
  }
  return output_ != nullptr;
}

bool FetchRun::Write(std::string_view bytes) {
  if (writeFailed_) return false;
  if (!bytes.empty() &&
      std::fwrite(bytes.data(), 1, bytes.size(), output_->Stream()) != bytes.size()) {
    writeFailed_ = true;
    writeError_ = "writing '" + OutputName() + "' failed";
  }
  return !writeFailed_;
}

void FetchRun::WriteJsonHead(const ExchangeOutcome& outcome) {
  const ScannedHeaders scanned = Scan(outcome, request_.cookies);
  std::string head = "{\n";
  head += "  \"status\": " + (outcome.responded ? std::to_string(outcome.status) : "null") + ",\n";
  head += "  \"address\": " +
          (outcome.finalAddress.empty() ? std::string("null") : JsonText(outcome.finalAddress)) +
          ",\n";
  head +=
      "  \"Headers\": " + JsonText(outcome.opened ? outcome.sentHeaders : request_.headers) + ",\n";
  if (scanned.cookies) head += "  \"Cookies\": " + JsonText(*scanned.cookies) + ",\n";
  head += "  \"ResponseCookies\": " + JsonText(scanned.responseCookies) + ",\n";
  head += "  \"RedirectTarget\": " +
          (outcome.responded ? JsonText(scanned.redirectTarget) : std::string("null")) + ",\n";
  head += "  \"ResponseHeaders\": " +
          (outcome.responded ? JsonText(outcome.responseHeaders) : std::string("null")) + ",\n";
  head += "  \"PostBytes\": \"" + Base64Encode(postBytesSent_.view()) + "\",\n";
  head += "  \"body\": \"";
  Write(head);
}

std::string FetchRun::JsonTail(const ExchangeOutcome& outcome) {
  std::string tail = base64_.Finish() + "\",\n";
  tail += std::string("  \"complete\": ") + (outcome.complete ? "true" : "false") + ",\n";
  if (outcome.error == 0) {
    tail += "  \"error\": null\n";
  } else {
    const char* reason = DescribePlatformError(outcome.error);
    tail += "  \"error\": {\"code\": " + std::to_string(outcome.error) +
            ", \"message\": " + (reason ? nlohmann::json(reason).dump() : std::string("null")) +
            "}\n";
  }
  return tail + "}\n";
}

bool FetchRun::OnResponse(const ExchangeOutcome& soFar) {
  if (options_.verbose) {
    ShowHeaderLines("> ", soFar.sentHeaders);
    ShowHeaderLines("< ", soFar.responseHeaders);
  }
  if (options_.fail && soFar.status >= 400) {
    httpFailure_ = true;
    return false;
  }
  if (!OpenOutput()) return false;
  if (options_.json) {
    WriteJsonHead(soFar);
  } else if (options_.include) {
    Write(soFar.responseHeaders);
  }
  progress_ = std::make_unique<ProgressLine>(stderr, !options_.silent && StandardErrorIsTerminal(),
                                             soFar.contentLength);
  return !writeFailed_;
}

bool FetchRun::OnBody(std::string_view bytes) {
  const bool written = options_.json ? Write(base64_.Feed(bytes)) : Write(bytes);
  bodySoFar_ += bytes.size();
  if (progress_) progress_->Update(bodySoFar_);
  return written;
}

int FetchRun::NoResponse(const ExchangeOutcome& outcome) {
  if (options_.verbose && outcome.opened) ShowHeaderLines("> ", outcome.sentHeaders);
  if (options_.json && OpenOutput()) {
    WriteJsonHead(outcome);
    Write(JsonTail(outcome));
    std::string ignored;
    // The JSON tells what happened; a file it goes to is kept apart like an incomplete body.
    output_->KeepPart(ignored);
  }
  std::string where = options_.url;
  const bool plainHttp = ToLowerCase(TextLeft(request_.url, 5)) != "https";
  if (options_.proxy && plainHttp) where += " through proxy " + *options_.proxy;
  if (const std::string note = PortNote(request_.url, outcome); !note.empty()) {
    std::fprintf(stderr, "vidquill-cli fetch: no response from %s%s\n", options_.url.c_str(),
                 note.c_str());
  } else if (outcome.cancelled) {
    std::fprintf(stderr, "vidquill-cli fetch: no response from %s within %s seconds%s\n",
                 where.c_str(), Seconds(options_.maxTimeMs).c_str(),
                 ErrorNote(outcome.error).c_str());
  } else {
    std::fprintf(stderr, "vidquill-cli fetch: no response from %s%s\n", where.c_str(),
                 ErrorNote(outcome.error).c_str());
  }
  return kNotDone;
}

int FetchRun::Incomplete(const ExchangeOutcome& outcome) {
  std::string error;
  const std::string part = output_->KeepPart(error);
  const std::string count = BodyCount(outcome);
  std::string why = ErrorNote(outcome.error);
  if (outcome.cancelled) why = " (--max-time " + Seconds(options_.maxTimeMs) + " s passed)";
  std::fprintf(stderr, "vidquill-cli fetch: incomplete body from %s: %s bytes arrived%s%s\n",
               options_.url.c_str(), count.c_str(), why.c_str(),
               part.empty() ? "" : ("; kept in " + part).c_str());
  return kNotDone;
}

int FetchRun::Run() {
  request_.url = LocaleToGbk(options_.url);
  request_.postText = options_.data ? LocaleToGbk(*options_.data) : TextValue();
  if (options_.dataFile) {
    std::string error;
    std::optional<ByteBuffer> content = ReadWholeFile(*options_.dataFile, error);
    if (!content) {
      std::fprintf(stderr,
                   "vidquill-cli fetch: cannot read '%s': %s\nTry 'vidquill-cli fetch --help'.\n",
                   options_.dataFile->c_str(), error.c_str());
      return kUsageErrorStatus;
    }
    request_.postBytes = std::move(*content);
  }
  for (const std::string& line : options_.headers) {
    if (!request_.headers.empty()) request_.headers += "\r\n";
    request_.headers += LocaleToGbk(line);
  }
  if (options_.cookies) request_.cookies = LocaleToGbk(*options_.cookies);
  if (options_.proxy) request_.proxy = LocaleToGbk(*options_.proxy);
  const bool sendsBody = options_.data || options_.dataFile;
  request_.method = options_.method.value_or(sendsBody ? 1 : 0);
  request_.noRedirect = options_.noRedirect;
  request_.connectTimeoutMs = options_.connectTimeoutMs;
  request_.maxTimeMs = options_.maxTimeMs;
  // The body as WebPageAccess leaves it in its PostBytes.
  postBytesSent_ = request_.method != 0 && request_.postBytes.empty()
                       ? TextToBytes(request_.postText)
                       : request_.postBytes;

  const ExchangeOutcome outcome = Exchange(
      request_, [this](std::string_view bytes) { return OnBody(bytes); },
      [this](const ExchangeOutcome& soFar) { return OnResponse(soFar); });
  if (progress_) progress_->Finish(outcome.bodyBytes);

  if (httpFailure_) {
    std::fprintf(stderr, "vidquill-cli fetch: HTTP %u from %s\n", outcome.status,
                 options_.url.c_str());
    return kHttpFailure;
  }
  if (!outcome.responded) return NoResponse(outcome);
  if (writeFailed_) {
    std::fprintf(stderr, "vidquill-cli fetch: %s\n", writeError_.c_str());
    return kNotDone;
  }
  if (options_.json) Write(JsonTail(outcome));
  if (!outcome.complete) return Incomplete(outcome);
  std::string error;
  if (writeFailed_ || !output_->Commit(error)) {
    std::fprintf(
        stderr, "vidquill-cli fetch: %s\n",
        (writeFailed_ ? writeError_ : "cannot write '" + OutputName() + "': " + error).c_str());
    return kNotDone;
  }
  return kDone;
}

}  // namespace

int RunFetch(const std::vector<std::string>& args) {
  FetchOptions options;
  if (const std::optional<int> ended = ParseFetchOptions(args, options)) return *ended;
  if (options.version) {
    std::puts("vidquill-cli " VQ_VERSION);
    return kDone;
  }
  UseBinaryStandardStreams();
  return FetchRun(options).Run();
}

}  // namespace vq::cli
