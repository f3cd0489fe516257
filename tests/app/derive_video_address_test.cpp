#include "app/derive_video_address.h"

#include <gtest/gtest.h>

#include <string>

namespace vq {
namespace {

using namespace std::string_literals;

TEST(DeriveVideoAddress, Cases) {
  struct Case {
    const char* name;
    std::string body, expected;
  };
  const std::string marker = "class=\"video-preview\" src=\"";
  const Case cases[] = {
      {"plain", "<img " + marker + "https://h/u/abc.jpg\" />", "https://h/u/abc.mp4"},
      {"capitals in the page", "<IMG CLASS=\"VIDEO-PREVIEW\" SRC=\"https://H/U/Abc.JPG\">",
       "https://H/U/Abc.mp4"},
      {"first .jpg wins", marker + "https://h/a.jpg.jpg\"", "https://h/a.mp4"},
      {"query after the extension", marker + "https://h/a.jpg?x=1\"", "https://h/a.mp4"},
      {"zero byte before the marker", "<p>\0</p>"s + marker + "https://h/a.jpg\"", ".mp4"},
      {"zero byte after the address", marker + "https://h/a.jpg\"\0junk"s, "https://h/a.mp4"},
      {"no marker", "<html><img src=\"https://h/a.jpg\"></html>", ".mp4"},
      {"no .jpg after the marker", "x.jpg " + marker + "https://h/a.png\"", ".mp4"},
      {"empty body", "", ".mp4"},
      {"first preview wins", marker + "https://h/1.jpg\" " + marker + "https://h/2.jpg\"",
       "https://h/1.mp4"},
      {"one blank only", "class=\"video-preview\"  src=\"https://h/a.jpg\"", ".mp4"},
      {"GBK bytes kept as they are", marker + "https://h/\xCA\xD3.jpg\"", "https://h/\xCA\xD3.mp4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DeriveVideoAddress(ByteBuffer(c.body)), c.expected);
  }
}

}  // namespace
}  // namespace vq
