// SPDX-License-Identifier: MIT
#include "app/preview_video.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/escaped_literal.h"

namespace vq {
namespace {

std::string Page(const std::string& element) { return "<html><body>" + element + "</body></html>"; }

TEST(PreviewVideoTest, TheSrcValueUpToItsQuote) {
  struct Case {
    std::string body;
    PreviewKind kind;
    const char* preview;
    const char* video;
  };
  const Case cases[] = {
      {Page("<img class=\"video-preview\" src=\"https://h/u/abc.jpg\">"), PreviewKind::kJpg,
       "https://h/u/abc.jpg", "https://h/u/abc.mp4"},
      // The value ends at its quote: a .jpg later in the page is no part of it.
      {Page("<img class=\"video-preview\" src=\"http://h/v/cover.webp\" alt=\"x\">\n"
            "<div><img src=\"banner.jpg\"></div>"),
       PreviewKind::kNotJpg, "http://h/v/cover.webp", ""},
      {Page("<img class=\"video-preview\" src=\"http://h/v/cover\">"), PreviewKind::kNotJpg,
       "http://h/v/cover", ""},
      // References are read before the .jpg is looked for.
      {Page("<img class=\"video-preview\" src=\"http://h/vid/play?id=5&amp;f=x.jpg\">"),
       PreviewKind::kJpg, "http://h/vid/play?id=5&f=x.jpg", "http://h/vid/play?id=5&f=x.mp4"},
      {Page("<img class=\"video-preview\" src=\"http://h/a&#46;jpg\">"), PreviewKind::kJpg,
       "http://h/a.jpg", "http://h/a.mp4"},
      // The marker's case rule and the first ".jpg", as in the window; blanks around the value
      // go, controls inside are written as %XX.
      {Page("<IMG CLASS=\"VIDEO-PREVIEW\" SRC=\"HTTP://H/A.JPG.jpg?x=1\">"), PreviewKind::kJpg,
       "HTTP://H/A.JPG.jpg?x=1", "HTTP://H/A.mp4"},
      {Page("<img class=\"video-preview\" src=\" \thttp://h/a\nb.jpg \">"), PreviewKind::kJpg,
       "http://h/a%0Ab.jpg", "http://h/a%0Ab.mp4"},
      // The first marker wins, even when its value is no .jpg.
      {Page("<img class=\"video-preview\" src=\"a.png\"><img class=\"video-preview\" "
            "src=\"b.jpg\">"),
       PreviewKind::kNotJpg, "a.png", ""},
      // No attribute: no marker, an empty value, a value no quote closes, a zero byte first.
      {Page("<img class=\"preview\" src=\"a.jpg\">"), PreviewKind::kNone, "", ""},
      {Page("<img class=\"video-preview\" src=\" \">"), PreviewKind::kNone, "", ""},
      {"<img class=\"video-preview\" src=\"http://h/a.jpg", PreviewKind::kNone, "", ""},
      {std::string("<p>\0</p>", 8) + "<img class=\"video-preview\" src=\"a.jpg\">",
       PreviewKind::kNone, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(test::EscapedLiteral(c.body));
    const PreviewVideo got = ReadPreviewVideo(c.body);
    EXPECT_EQ(got.kind, c.kind);
    EXPECT_EQ(got.preview, c.preview);
    EXPECT_EQ(got.video, c.video);
  }
}

// The marker is found where the window finds it: any byte of a UTF-8 page, a GBK unit start on
// any other. The value keeps the page's encoding.
TEST(PreviewVideoTest, PagesInUtf8AndGbk) {
  const std::string element = "class=\"video-preview\" src=\"/v/";
  // 封 in UTF-8 is E5 B0 81: read as GBK, "\x81" would take the marker's "c" as its trail.
  const PreviewVideo utf8 = ReadPreviewVideo("\xE5\xB0\x81" + element + "\xE5\x8F\xAA.jpg\">");
  EXPECT_TRUE(utf8.utf8);
  EXPECT_EQ(utf8.video, "/v/\xE5\x8F\xAA.mp4");

  // 视 in GBK (CA D3) is no UTF-8.
  const PreviewVideo gbk = ReadPreviewVideo("\xCA\xD3" + element + "\xCA\xD3.jpg\">");
  EXPECT_FALSE(gbk.utf8);
  EXPECT_EQ(gbk.video, "/v/\xCA\xD3.mp4");

  // An odd run of GBK lead bytes before it: the marker's "c" is a trail byte there, so the
  // window and this reading take the second marker.
  const PreviewVideo second =
      ReadPreviewVideo("\xB0" + element + "a.jpg\">" + element + "b.jpg\">");
  EXPECT_EQ(second.video, "/v/b.mp4");
}

// A large page is searched and read as UTF-8 a piece at a time: a marker or value across the
// pieces' boundaries, and a byte far past the marker that makes the page GBK, give what the page
// gives read whole.
TEST(PreviewVideoTest, LargePagesReadPieceByPiece) {
  using namespace std::string_literals;
  const std::string element = "class=\"video-preview\" src=\"/v/";
  for (const std::size_t at : {65536 - 10, 65536 - 30, 65536 + 5, 3 * 65536 - 1}) {
    SCOPED_TRACE(at);
    const std::string filler(at, 'x');
    EXPECT_EQ(ReadPreviewVideo(filler + element + "a.jpg\">").video, "/v/a.mp4");
    // A zero byte ends the page before the value's quote.
    EXPECT_EQ(ReadPreviewVideo(filler + element + "a.jpg\0\">"s).kind, PreviewKind::kNone);
  }
  // The first marker's "c" follows an odd run of high bytes: a trail byte on the GBK reading.
  const std::string front = "\xE5\xB0\x81" + element + "a.jpg\">" + std::string(200 << 10, 'y');
  const PreviewVideo gbk = ReadPreviewVideo(front + "\xCA\xD3" + element + "b.jpg\">");
  EXPECT_FALSE(gbk.utf8);
  EXPECT_EQ(gbk.video, "/v/b.mp4");
  const PreviewVideo utf8 = ReadPreviewVideo(front + "\xE5\x8F\xAA" + element + "b.jpg\">");
  EXPECT_TRUE(utf8.utf8);
  EXPECT_EQ(utf8.video, "/v/a.mp4");
}

TEST(PreviewVideoTest, APreviewIsNamedByItsLastSegment) {
  EXPECT_EQ(PreviewName("http://h/v/cover.webp?x=1#y"), "cover.webp");
  EXPECT_EQ(PreviewName("http://h/"), "http://h/");
  EXPECT_EQ(PreviewName("cover.png"), "cover.png");
}

}  // namespace
}  // namespace vq
