// SPDX-License-Identifier: MIT
#pragma once
// The commands of vidquill-cli. Arguments arrive in the platform's native form (the locale's
// encoding on Linux, UTF-8 on Windows); each command converts its text arguments to GBK itself,
// and leaves file names native.
#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/fetch_options.h"
#include "app/cli/page_resolution.h"

namespace vq::cli {

struct ResolveOptions {
  bool json = false;
  bool tsv = false;
  bool exact = false;
  bool all = false;
  bool encoded = false;
  unsigned jobs = 1;
  PageOptions page;  // no retry unless asked for
  std::vector<std::string> inputs;
};

struct GetOptions {
  GetOptions() { page.network.retries = 3; }
  std::optional<std::string> output;
  bool all = false;
  bool force = false;
  bool silent = false;
  bool resume = false;  // -c
  unsigned jobs = 1;
  PageOptions page;  // the page's limits; its network options are the video's too
  std::vector<std::string> inputs;
};

// Each adds its command to the program's command line, its options bound to the values.
CLI::App* AddResolveCommand(CLI::App& program, ResolveOptions& options, bool& version);
CLI::App* AddGetCommand(CLI::App& program, GetOptions& options, bool& version);
CLI::App* AddFetchCommand(CLI::App& program, FetchOptions& options, bool& version);

// Each runs its command once its command line is parsed; the exit status. Checks that span
// several options come first, as usage errors.
int RunResolve(const CLI::App& command, const ResolveOptions& options);
int RunGet(const CLI::App& command, const GetOptions& options);
int RunFetch(const CLI::App& command, FetchOptions& options);

}  // namespace vq::cli
