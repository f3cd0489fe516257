// `vidquill-cli fetch`: the command-line face of WebPageAccess.
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "app/cli/commands.h"
#include "app/cli/fetch_base64.h"
#include "app/cli/fetch_files.h"
#include "app/cli/fetch_options.h"
#include "app/cli/fetch_send_error.h"
#include "app/gbk_convert.h"
#include "web/url.h"
#include "web/web_page_access.h"

namespace vq::cli {
namespace {

constexpr int kResponse = 0;
constexpr int kNoResponse = 1;
constexpr int kUsageError = 2;

int UsageError(const std::string& message) {
  std::fprintf(stderr, "vidquill-cli fetch: %s\nTry 'vidquill-cli fetch --help'.\n",
               message.c_str());
  return kUsageError;
}

// Arguments are UTF-8 on Windows and in the locale's encoding elsewhere.
TextValue ArgumentToGbk(std::string_view argument) {
#if defined(_WIN32)
  return Utf8ToGbk(argument);
#else
  return LocaleToGbk(argument);
#endif
}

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

const char* DescribeError(unsigned long code) {
  switch (code) {
    case 12002:
      return "timed out";
    case 12005:
      return "address not usable";
    case 12007:
      return "host name not resolved";
    case 12029:
      return "cannot connect";
    case 12030:
      return "connection aborted";
    case 12031:
      return "connection reset";
    case 12037:
      return "certificate expired or not yet valid";
    case 12038:
      return "certificate for another host";
    case 12045:
      return "certificate from an unknown authority";
    case 12152:
      return "invalid server response";
    case 12169:
      return "invalid certificate";
    case 12175:
      return "secure connection failed";
    default:
      return nullptr;
  }
}

bool WriteAll(std::FILE* file, std::string_view bytes) {
  return bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

}  // namespace

int RunFetch(const std::vector<std::string>& args) {
  std::string error;
  const std::optional<FetchOptions> parsed = ParseFetchOptions(args, error);
  if (!parsed) return UsageError(error);
  const FetchOptions& options = *parsed;
  if (options.help) {
    std::fputs(kFetchUsage, stdout);
    return kResponse;
  }
  if (options.version) {
    std::puts("vidquill-cli " VQ_VERSION);
    return kResponse;
  }
  if (options.url.find_first_of("\r\n") != std::string::npos) {
    return UsageError("the URL holds a line break; no request is made for it");
  }
  UseBinaryStandardStreams();

  const TextValue url = ArgumentToGbk(options.url);
  const TextValue postText = options.data ? ArgumentToGbk(*options.data) : TextValue();
  ByteBuffer postBytes;
  if (options.dataFile) {
    std::optional<ByteBuffer> content = ReadWholeFile(*options.dataFile, error);
    if (!content) return UsageError("cannot read '" + *options.dataFile + "': " + error);
    postBytes = std::move(*content);
  }
  TextValue headers;
  for (const std::string& line : options.headers) {
    if (!headers.empty()) headers += "\r\n";
    headers += ArgumentToGbk(line);
  }
  std::optional<TextValue> cookies;
  if (options.cookies) cookies = ArgumentToGbk(*options.cookies);
  std::optional<TextValue> proxy;
  if (options.proxy) proxy = ArgumentToGbk(*options.proxy);
  const bool sendsBody = options.data || options.dataFile;
  const std::int32_t method = options.method.value_or(sendsBody ? 1 : 0);

  TextValue responseCookies, redirectTarget, responseHeaders;
  const SendErrorWatch watch;
  const ByteBuffer body = WebPageAccess(
      url, method, &postText, cookies ? &*cookies : nullptr, &responseCookies, &headers,
      &redirectTarget, options.noRedirect, &postBytes, proxy ? &*proxy : nullptr, &responseHeaders);
  const unsigned long lastError = watch.SendError();
  const bool responded = !body.empty() || responseHeaders.rfind("HTTP/", 0) == 0;

  // Without a response there is nothing to write but the JSON; an existing output file is
  // not truncated for nothing.
  if (responded || options.json) {
    const std::string outputName = options.output.value_or("-");
    std::FILE* out = OpenForWriting(outputName, error);
    if (out == nullptr) {
      std::fprintf(stderr, "vidquill-cli fetch: cannot write '%s': %s\n", outputName.c_str(),
                   error.c_str());
      return kNoResponse;
    }
    bool written = true;
    if (options.json) {
      nlohmann::ordered_json result;
      result["body"] = Base64Encode(body.view());
      result["PostBytes"] = Base64Encode(postBytes.view());
      result["Headers"] = BytesAsCodePoints(headers);
      if (cookies) result["Cookies"] = BytesAsCodePoints(*cookies);
      result["ResponseCookies"] = BytesAsCodePoints(responseCookies);
      result["RedirectTarget"] = BytesAsCodePoints(redirectTarget);
      result["ResponseHeaders"] = BytesAsCodePoints(responseHeaders);
      written = WriteAll(out, result.dump(2) + "\n");
    } else {
      if (options.include) written = WriteAll(out, responseHeaders);
      written = written && WriteAll(out, body.view());
    }
    written = std::fflush(out) == 0 && written;
    if (out != stdout) written = std::fclose(out) == 0 && written;
    if (!written) {
      std::fprintf(stderr, "vidquill-cli fetch: writing '%s' failed\n", outputName.c_str());
      return kNoResponse;
    }
  }
  // No platform call names this one: the web access made no connection at all.
  if (!responded && !IsPortInRange(UrlPort(url))) {
    std::fprintf(stderr, "vidquill-cli fetch: no response from %s (port %d out of range)\n",
                 options.url.c_str(), static_cast<int>(UrlPort(url)));
    return kNoResponse;
  }
  if (!responded) {
    const char* reason = DescribeError(lastError);
    if (reason != nullptr) {
      std::fprintf(stderr, "vidquill-cli fetch: no response from %s (%s, error %lu)\n",
                   options.url.c_str(), reason, lastError);
    } else if (lastError != 0) {
      std::fprintf(stderr, "vidquill-cli fetch: no response from %s (error %lu)\n",
                   options.url.c_str(), lastError);
    } else {
      std::fprintf(stderr, "vidquill-cli fetch: no response from %s\n", options.url.c_str());
    }
    return kNoResponse;
  }
  return kResponse;
}

}  // namespace vq::cli
