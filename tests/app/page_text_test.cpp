// SPDX-License-Identifier: MIT
// Which pages read as UTF-8, against the literal reference: ill-formed sequences at every offset
// around the blocks, and random mixes of characters, GBK units and zero bytes; each in every form
// of the reading (64-byte blocks with AVX2, one character at a time).
#include "app/page_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "tests/reference/page_reference.h"
#include "tests/text/each_search_form.h"

namespace vq {
namespace {

using namespace std::string_literals;

void ExpectAsReference(const std::string& body) {
  const PageText page = ReadPageText(body);
  const reference::PageText want = reference::ReadPageText(body);
  EXPECT_EQ(page.text.size(), want.text.size());
  EXPECT_EQ(page.text.data(), body.data()) << "the page is a view into the body";
  EXPECT_EQ(page.utf8, want.utf8);
  // Also after a search has read part of the page.
  PageReader reader(body);
  reader.Find("y", 0);
  EXPECT_EQ(reader.ReadsAsUtf8(), want.utf8);
  EXPECT_EQ(reader.TextEnd(), want.text.size());
}

class PageReading : public test::EachSearchForm {};
VQ_FOR_EACH_SEARCH_WIDTH(PageReading);

TEST_P(PageReading, Utf8OnlyWhenWellFormedWithSomeNonAscii) {
  struct Case {
    const char* name;
    std::string piece;
    bool wellFormed;
  };
  const Case cases[] = {
      {"ASCII only", "abc", true},
      {"two bytes", "\xC3\xA9", true},
      {"three bytes", "\xE5\xB0\x81", true},
      {"four bytes", "\xF0\x9F\x98\x80", true},
      {"lowest after E0", "\xE0\xA0\x80", true},
      {"highest after ED", "\xED\x9F\xBF", true},
      {"lowest after F0", "\xF0\x90\x80\x80", true},
      {"highest scalar", "\xF4\x8F\xBF\xBF", true},
      {"overlong two bytes", "\xC0\xAF", false},
      {"overlong C1", "\xC1\xBF", false},
      {"overlong three bytes", "\xE0\x9F\xBF", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"overlong four bytes", "\xF0\x8F\xBF\xBF", false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false},
      {"F5 lead", "\xF5\x80\x80\x80", false},
      {"stray continuation", "\x80", false},
      {"lead then ASCII",
       "\xE5\xB0"
       "a",
       false},
      {"GBK unit", "\xCA\xD3", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadPageText(c.piece).utf8, c.wellFormed && c.piece != "abc");
    // At every offset around the first two blocks, with ASCII and a valid character after it,
    // so that the block-wise pass meets it at each place.
    for (std::size_t offset = 0; offset < 40; ++offset) {
      SCOPED_TRACE(offset);
      const std::string body =
          std::string(offset, 'x') + c.piece + std::string(20, 'y') + "\xE5\xB0\x81";
      EXPECT_EQ(ReadPageText(body).utf8, c.wellFormed);
      ExpectAsReference(body);
      // Cut short by the end of the body, or by a zero byte.
      ExpectAsReference(std::string(offset, 'x') + c.piece.substr(0, c.piece.size() - 1));
      ExpectAsReference(std::string(offset, 'x') + c.piece.substr(0, c.piece.size() - 1) +
                        "\0\xE5\xB0\x81"s);
    }
  }
}

// Large pages are read in pieces: characters, ill-formed bytes and zero bytes across the seams.
TEST_P(PageReading, LargePages) {
  const std::string pieces[] = {"\xC3\xA9", "\xE5\xB0\x81", "\xF0\x9F\x98\x80",
                                "\xE5\xB0", "\xF0\x9F\x98", "\xED\xA0\x80",
                                "\xCA\xD3", "\0\xFF"s,      "\xE5\xB0\0\xB0\x81"s};
  for (const std::size_t seam : {64u << 10, 128u << 10}) {
    for (std::size_t offset = seam - 4; offset <= seam + 1; ++offset) {
      for (const std::string& piece : pieces) {
        SCOPED_TRACE(testing::Message() << testing::PrintToString(piece) << " at " << offset);
        ExpectAsReference(std::string(offset, 'x') + piece + "yy\xE5\xB0\x81");
        std::string page;
        while (page.size() < offset) page += "\xE8\xA7\x86";
        ExpectAsReference(page.substr(0, offset) + piece + "yy\xE5\xB0\x81");
      }
    }
  }
}

// A page searched and read in pieces: characters, ill-formed bytes and zero bytes at the seams
// of the pieces, before and after what the search finds, and at the end; and a search that the
// zero byte ends.
TEST_P(PageReading, SearchedAndReadInOnePass) {
  constexpr std::size_t kPiece = 64 << 10;
  const std::string pieces[] = {"\xE5\xB0\x81", "\xF0\x9F\x98\x80", "\xE5\xB0", "\xED\xA0\x80",
                                "\xCA\xD3",     "\0\xFF"s,          "\0"s};
  std::string utf8;
  while (utf8.size() < 3 * kPiece) utf8 += "\xE8\xA7\x86";
  utf8.resize(3 * kPiece);
  const std::string mark = "src=\"";
  for (const std::string& filler : {std::string(3 * kPiece, 'x'), utf8}) {
    for (const std::size_t at : {std::size_t{0}, kPiece - 2, kPiece + 1, 2 * kPiece - 70,
                                 2 * kPiece + 3, 3 * kPiece - 8}) {
      for (const std::size_t markAt : {2 * kPiece - 3, 3 * kPiece - 5}) {
        for (const std::string& piece : pieces) {
          SCOPED_TRACE(testing::Message()
                       << testing::PrintToString(piece) << " at " << at << ", mark at " << markAt);
          std::string body = filler;
          body.replace(at, piece.size(), piece);
          if (markAt + mark.size() <= body.size()) body.replace(markAt, mark.size(), mark);
          const reference::PageText want = reference::ReadPageText(body);
          PageReader reader(body);
          EXPECT_EQ(reader.Find("SRC=\"", 0), reference::FindBytes(want.text, "SRC=\"", 0, true));
          EXPECT_EQ(reader.ReadsAsUtf8(), want.utf8);
          EXPECT_EQ(reader.TextEnd(), want.text.size());
        }
      }
    }
  }
}

TEST_P(PageReading, EndsAtTheFirstZeroByte) {
  const std::string body = "\xE5\xB0\x81<p>\0\xFF\xFF"s;
  const PageText page = ReadPageText(body);
  EXPECT_EQ(page.text, "\xE5\xB0\x81<p>");
  EXPECT_TRUE(page.utf8) << "what follows the zero byte is not part of the page";
  EXPECT_EQ(ReadPageText("\xCA\xD3<p>\0rest"s).text, "\xCA\xD3<p>");
  EXPECT_EQ(ReadPageText(std::string(100, 'a') + "\0b"s).text, std::string(100, 'a'));
  EXPECT_EQ(ReadPageText("").text, "");
}

TEST_P(PageReading, RandomPagesAgreeWithTheReference) {
  static const std::string kPieces[] = {"a",
                                        "<div class=\"x\">",
                                        std::string(17, ' '),
                                        "\xC3\xA9",
                                        "\xE5\xB0\x81",
                                        "\xE8\xA7\x86\xE9\xA2\x91",
                                        "\xF0\x9F\x98\x80",
                                        "\xE0\xA0\x80",
                                        "\xED\x9F\xBF",
                                        "\xF4\x8F\xBF\xBF",
                                        "\x80",
                                        "\xBF",
                                        "\xC0",
                                        "\xE5",
                                        "\xF0\x9F",
                                        "\xED\xA0\x80",
                                        "\xCA\xD3",
                                        "\xFF",
                                        "\0"s};
  std::mt19937 random(11);
  for (int round = 0; round < 20000; ++round) {
    std::string body;
    const int pieces = static_cast<int>(random() % 40);
    for (int i = 0; i < pieces; ++i) {
      // Mostly well-formed, so that ill-formed bytes turn up late in long pages too.
      const std::size_t index = random() % 8 == 0 ? random() % std::size(kPieces) : random() % 10;
      body += kPieces[index];
    }
    SCOPED_TRACE(testing::PrintToString(body));
    ExpectAsReference(body);
    if (HasFailure()) break;
  }
}

}  // namespace
}  // namespace vq
