// SPDX-License-Identifier: MIT
#pragma once
// The command line of `vidquill-cli fetch`, as given (native encoding, nothing converted yet).
#include <CLI/CLI.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/network_options.h"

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
  bool resume = false;  // -c
  bool json = false;
  bool silent = false;
  bool fail = false;
  bool verbose = false;
  NetworkOptions network;  // no retry unless asked for
};

// The checks that span options, after parsing: the usage status when one fails (reported on
// standard error), nullopt to go on.
std::optional<int> CheckFetchOptions(const CLI::App& command, const FetchOptions& options);

}  // namespace vq::cli
