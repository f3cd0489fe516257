#include "app/video_file_name.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vq {
namespace {

TEST(VideoFileNameTest, LastPathSegmentOrNone) {
  struct Case {
    std::string address;
    std::optional<std::string> name;
  };
  const Case cases[] = {
      {"http://cdn.example/v/clip.mp4", "clip.mp4"},
      {"https://cdn.example:8443/a/b/clip.mp4?sign=x/y#t=1/2", "clip.mp4"},
      {"http://cdn.example/v/%E8%A7%86.mp4", "%E8%A7%86.mp4"},
      {"http://cdn.example/v/\xCA\xD3\xC6\xB5.mp4", "\xCA\xD3\xC6\xB5.mp4"},
      {"http://cdn.example/.mp4", ".mp4"},
      {"http://cdn.example/a%2F..%2Fb.mp4", std::nullopt},
      {"http://cdn.example/v/", std::nullopt},
      {"http://cdn.example", std::nullopt},
      {"http://cdn.example?x=/a.mp4", std::nullopt},
      {"http://cdn.example/v/..", std::nullopt},
      {"http://cdn.example/v/.", std::nullopt},
      {"http://cdn.example/v/a..mp4", std::nullopt},
      {"http://cdn.example/v/a\\..\\b.mp4", std::nullopt},
      {"http://cdn.example/v/c:clip.mp4", std::nullopt},
      {"http://cdn.example/v/a|b.mp4", std::nullopt},
      {"http://cdn.example/v/a\x01.mp4", std::nullopt},
      {"http://cdn.example/v/a\x7F.mp4", std::nullopt},
      {".mp4", ".mp4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(VideoFileName(c.address), c.name);
  }
}

}  // namespace
}  // namespace vq
