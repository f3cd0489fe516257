// SPDX-License-Identifier: MIT
#include "app/derive_video_address.h"

#include <gtest/gtest.h>

#include <string>

#include "text/text_between.h"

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

// UTF-8 pages are searched byte by byte: an odd number of three-byte characters before the
// marker no longer swallows its first byte, and the address comes out in GBK.
TEST(DeriveVideoAddress, Utf8Pages) {
  struct Case {
    const char* name;
    std::string body, expected;
  };
  const std::string marker = "class=\"video-preview\" src=\"";
  const std::string feng = "\xE5\xB0\x81";                // 封, GBK B7 E2
  const std::string shipin = "\xE8\xA7\x86\xE9\xA2\x91";  // 视频, GBK CA D3 C6 B5
  const Case cases[] = {
      {"one character before the marker",
       "<p>" + feng + "</p><img " + marker + "https://v.example/p/" + feng + ".jpg\">",
       "https://v.example/p/\xB7\xE2.mp4"},
      {"two characters before the marker",
       "<p>" + shipin + "</p><img " + marker + "https://v.example/p/" + shipin + ".jpg\">",
       "https://v.example/p/\xCA\xD3\xC6\xB5.mp4"},
      {"characters GBK lacks in %XX form",
       "<p>" + feng + "</p>" + marker + "https://h/\xF0\x9F\x98\x80/\xED\x95\x9C" + feng + ".jpg\"",
       "https://h/%F0%9F%98%80/%ED%95%9C\xB7\xE2.mp4"},
      {"capitals in the page", feng + "<IMG CLASS=\"VIDEO-PREVIEW\" SRC=\"https://H/A.JPG\">",
       "https://H/A.mp4"},
      {"first .jpg wins", feng + marker + "https://h/a.jpg.jpg\"", "https://h/a.mp4"},
      {"no .jpg after the marker", feng + ".jpg " + marker + "https://h/a.png\"", ".mp4"},
      {"zero byte after the address ends the page before an invalid byte",
       feng + marker + "https://h/" + feng + ".jpg\"\0\xFF"s, "https://h/\xB7\xE2.mp4"},
      {"zero byte before the marker", feng + "\0"s + marker + "https://h/a.jpg\"", ".mp4"},
      // Not UTF-8 as a whole: stepped as GBK units, the bytes kept as they are.
      {"GBK address on a page with UTF-8 text", shipin + marker + "https://h/\xCA\xD3.jpg\"",
       "https://h/\xCA\xD3.mp4"},
      {"UTF-8 address on a page with a GBK character",
       "\xCA\xD3" + marker + "https://h/" + shipin + ".jpg\"", "https://h/" + shipin + ".mp4"},
      // The lead byte 81 of 封 pairs with the marker's "c" as a GBK unit.
      {"character cut short at the end", feng + marker + "https://h/a.jpg\"\xE5\xB0", ".mp4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DeriveVideoAddress(ByteBuffer(c.body)), c.expected);
  }
}

// A GBK page can hide what a byte-wise search finds: a lead byte pairs with the marker's first
// byte, or with the "." of ".jpg". Such a page must still be read as GBK from its first byte.
TEST(DeriveVideoAddress, GbkUnitsAroundTheMarkers) {
  struct Case {
    const char* name;
    std::string body, expected;
  };
  const std::string marker = "class=\"video-preview\" src=\"";
  const std::string second = " " + marker + "https://h/2.jpg\"";
  const Case cases[] = {
      {"lead byte swallows the first marker's c", "<p>\xCA" + marker + "https://h/1.jpg\"" + second,
       "https://h/2.mp4"},
      {"after an odd run of lead bytes", "<p>\xCA\xD3\xCA" + marker + "https://h/1.jpg\"" + second,
       "https://h/2.mp4"},
      {"after an even run of lead bytes", "<p>\xCA\xD3" + marker + "https://h/1.jpg\"" + second,
       "https://h/1.mp4"},
      {"lead byte swallows the first .jpg", marker + "https://h/\xCA.jpg/b.jpg\"",
       "https://h/\xCA.jpg/b.mp4"},
      {"lead byte swallows every .jpg", marker + "https://h/\xCA.jpg\"", ".mp4"},
      {"invalid UTF-8 only after the address", marker + "https://h/a.jpg\"\xFF", "https://h/a.mp4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DeriveVideoAddress(ByteBuffer(c.body)), c.expected);
  }
}

// Large pages are read in pieces: the markers, a zero byte and characters across the seams.
TEST(DeriveVideoAddress, LargePages) {
  const std::string marker = "class=\"video-preview\" src=\"";
  const std::string feng = "\xE5\xB0\x81";
  const std::string shipin = "\xE8\xA7\x86\xE9\xA2\x91";  // 视频, GBK CA D3 C6 B5
  const std::size_t seams[] = {64u << 10, 128u << 10};
  for (const std::size_t seam : seams) {
    for (std::size_t back = 0; back <= marker.size() + 8; ++back) {
      SCOPED_TRACE(testing::Message() << "marker at " << seam - back);
      // UTF-8 text up to the marker, a character in the address: read whole as UTF-8.
      std::string page;
      while (page.size() + feng.size() <= seam - back) page += feng;
      page.append(seam - back - page.size(), 'x');
      const std::string address = "https://h/" + shipin + ".jpg\"";
      const std::string body = page + marker + address;
      EXPECT_EQ(DeriveVideoAddress(ByteBuffer(body)), "https://h/\xCA\xD3\xC6\xB5.mp4");
      // An invalid byte at the end makes it GBK, where an odd run of lead bytes before the
      // marker hides it.
      EXPECT_EQ(DeriveVideoAddress(ByteBuffer(body + "\xFF")),
                TextBetween(body + "\xFF", marker, ".jpg") + ".mp4");
      // A zero byte anywhere before the marker's end ends the page first.
      for (const std::size_t zero : {seam - back, seam - back + marker.size() - 1}) {
        std::string cut = body;
        cut[zero] = '\0';
        EXPECT_EQ(DeriveVideoAddress(ByteBuffer(cut)), ".mp4");
      }
      std::string late = page + marker + "https://h/a.jp\0g"s + marker + "https://h/b.jpg\"";
      EXPECT_EQ(DeriveVideoAddress(ByteBuffer(late)), ".mp4") << "no .jpg before the zero byte";
    }
  }
}

// Large pages, searched and checked as UTF-8 in many pieces.
TEST(DeriveVideoAddress, PagesCheckedAlongsideTheSearch) {
  std::string page;
  while (page.size() < (6u << 20)) page += "<p>\xE8\xA7\x86</p>";
  const std::string body = page + "class=\"video-preview\" src=\"https://h/\xE5\xB0\x81.jpg\"";
  EXPECT_EQ(DeriveVideoAddress(ByteBuffer(body)), "https://h/\xB7\xE2.mp4");
  for (const std::size_t at : {std::size_t{10}, body.size() / 2, body.size() - 40}) {
    std::string gbk = body;
    gbk[at] = '\xFF';
    EXPECT_EQ(DeriveVideoAddress(ByteBuffer(gbk)),
              TextBetween(gbk, "class=\"video-preview\" src=\"", ".jpg") + ".mp4")
        << at;
  }
  std::string ascii = body;
  ascii.replace(ascii.size() - 8, 3, "abc");
  EXPECT_EQ(DeriveVideoAddress(ByteBuffer(ascii)), "https://h/abc.mp4");
}

}  // namespace
}  // namespace vq
