#pragma once
// get's download step: one video address, with its page as Referer, into a file.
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
};

// Downloads the video and prints the saved name; the exit status of this input, its failure
// already said.
ExitStatus DownloadVideo(const VideoDownload& download);

// Whether anything holds the name: anything but a plain file, or a file that opens. The kind is
// asked first: opening a named pipe would wait for a writer.
bool NameInUse(const std::string& name);
Failure TakenFailure(const std::string& fileName);

}  // namespace vq::cli
