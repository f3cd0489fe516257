#pragma once
// get's download step: one video address, with its page as Referer, into a file.
#include <optional>
#include <string>

#include "app/cli/exit_status.h"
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
};

// Downloads the video and prints the saved name; the exit status of this input, its failure
// already said. A caller that tries again after a cut body continues it with resume set.
ExitStatus DownloadVideo(const VideoDownload& download);

Failure TakenFailure(const std::string& fileName);

// Why the name derived from the video's address (native) is not saved under, or nullopt: one
// of the name rules (asking for -o FILE), something that is not a plain file holding it (never
// opened, --force or not), or, without force or resume, a file of that name.
std::optional<Failure> DerivedNameFailure(const TextValue& video, const std::string& fileName,
                                          bool force, bool resume);

}  // namespace vq::cli
