#pragma once
// The command line of `vidquill-cli fetch`, as given (native encoding, nothing converted yet).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vq::cli {

struct FetchOptions {
  std::string url;
  std::optional<std::int32_t> method;
  std::optional<std::string> data;
  std::optional<std::string> dataFile;
  std::vector<std::string> headers;
  std::optional<std::string> cookies;
  bool noRedirect = false;
  std::optional<std::string> proxy;
  bool include = false;
  std::optional<std::string> output;
  bool json = false;
  bool help = false;
  bool version = false;
};

// Parses the arguments after "fetch". On a usage error returns nullopt with error set to a
// one-line reason. --help and --version end the parse at once.
std::optional<FetchOptions> ParseFetchOptions(const std::vector<std::string>& args,
                                              std::string& error);

extern const char* const kFetchUsage;

}  // namespace vq::cli
