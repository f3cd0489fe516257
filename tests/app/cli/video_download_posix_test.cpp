// SPDX-License-Identifier: MIT
// get's download step on the wire, in process: the Referer line of the video's request.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "app/cli/video_download.h"
#include "tests/support/loopback_server.h"
#include "tests/support/standard_routes.h"

namespace vq::cli {
namespace {

// The page's address goes with the video's request, except from an https page to an http video:
// that would send it in the clear, which no browser does. The request then carries the
// platform's own line, the video's address.
TEST(VideoDownloadTest, ThePageIsTheRefererUnlessItWouldGoInTheClear) {
  test::LoopbackServer server;
  test::AddStandardRoutes(server);
  char folderTemplate[] = "/tmp/vq-download-XXXXXX";
  const std::filesystem::path folder = mkdtemp(folderTemplate);
  const std::string video = server.Url("/v/clip.mp4");
  struct Case {
    std::string page;
    std::string referer;
  };
  const Case cases[] = {
      {"http://share.example/s/1", "http://share.example/s/1"},
      {"HTTP://share.example/s/1", "HTTP://share.example/s/1"},
      {"https://share.example/s/1", video},
      {"HTTPS://share.example/s/1", video},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    server.ClearRecording();
    VideoDownload download;
    download.video = {TextValue(video), video};
    download.referer = c.page;
    download.fileName = (folder / "clip.mp4").string();
    download.replace = true;
    download.silent = true;
    EXPECT_EQ(DownloadVideo(download), ExitStatus::kSuccess);
    ASSERT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(server.Requests().front().Headers("Referer"), std::vector<std::string>{c.referer});
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace vq::cli
