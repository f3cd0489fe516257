// SPDX-License-Identifier: MIT
#pragma once
// get's download step: one video address, with its page as Referer, into a file.
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "app/cli/exit_status.h"
#include "app/cli/network_options.h"
#include "app/cli/report.h"
#include "app/followed_exchange.h"
#include "text/text_value.h"

namespace vq::cli {

struct VideoDownload {
  Hop video;             // the video's address
  std::string referer;   // the share page's final address, as sent
  std::string fileName;  // native; "-" is standard output
  bool replace = false;  // an existing file of that name may be replaced
  bool silent = false;   // no progress line
  bool resume = false;   // continue NAME.part, or find the file already complete (-c)
  const NetworkOptions* network = nullptr;  // each exchange's limits, and the retries; null: none
  std::chrono::steady_clock::time_point started{};  // when the input's handling began
  // The video's address derived afresh from its share page (nullopt when that fails), for when
  // the video's server says the one it has expired (403, 410); asked once at most.
  std::function<std::optional<Hop>()> freshAddress;
};

// Downloads the video and prints the saved name; the exit status of this input, its failure
// already said. A transient failure is tried again as the network options say; a body cut
// short is then continued where the server named its version (the continue step), or started
// over.
ExitStatus DownloadVideo(const VideoDownload& download);

Failure TakenFailure(const std::string& fileName);

// Why the name derived from the video's address (native) is not saved under, or nullopt: one
// of the name rules (asking for -o FILE), something that is not a plain file holding it (never
// opened, --force or not), or, without force or resume, a file of that name.
std::optional<Failure> DerivedNameFailure(const TextValue& video, const std::string& fileName,
                                          bool force, bool resume);

}  // namespace vq::cli
