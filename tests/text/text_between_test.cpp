// SPDX-License-Identifier: MIT
#include "text/text_between.h"

#include <gtest/gtest.h>

#include <string>

namespace vq {
namespace {

const std::string kPlaceholder = "#\xD2\xFD\xBA\xC5";  // "#引号" in GBK

TEST(TextBetween, Cases) {
  struct Case {
    const char* name;
    std::string text, left, right;
    std::int32_t start;
    bool caseSensitive;
    std::string expected;
  };
  const std::string preview = "class=\"video-preview\" src=\"";
  const Case cases[] = {
      {"preview", "<img " + preview + "https://h/a.jpg\">", preview, ".jpg", 0, false,
       "https://h/a"},
      {"first cookie", "k=1;k=2;", "k=", ";", 0, false, "1"},
      {"from position 4", "k=1;k=2;", "k=", ";", 4, false, "2"},
      {"from one past the end", "k=1;k=2;", "k=", ";", 9, false, ""},
      {"negative start searches from the first byte", "k=1;k=2;", "k=", ";", -3, false, "1"},
      {"right marker after the left one", "abcabc", "abc", "c", 0, false, "ab"},
      {"adjacent markers", "xLRy", "L", "R", 0, false, ""},
      {"right marker only before", "R..L..", "L", "R", 0, false, ""},
      {"first of several", "[1][2]", "[", "]", 0, false, "1"},
      {"no left marker", "abc", "x", "c", 0, false, ""},
      {"no right marker", "abc", "a", "x", 0, false, ""},
      {"empty text", "", "a", "b", 0, false, ""},
      {"ignores case by default", "[A HREF=x]", "href=", "]", 0, false, "x"},
      {"case sensitive", "[A HREF=x]", "href=", "]", 0, true, ""},
      {"keeps the text's case", "<P>Hello</P>", "<p>", "</p>", 0, false, "Hello"},
      {"placeholder", "src=\"pic.jpg\"", "src=" + kPlaceholder, kPlaceholder, 0, false, "pic.jpg"},
      {"placeholder in the text is ordinary text", "a" + kPlaceholder + "b\"c", "a" + kPlaceholder,
       "\"", 0, false, ""},
      {"placeholder text in the page is found literally", "x" + kPlaceholder + "y\"", "x#", "\"", 0,
       false, "\xD2\xFD\xBA\xC5y"},
      {"empty right marker", "abc", "a", "", 0, false, ""},
      {"empty left marker", "abc;d", "", ";", 0, false, "abc"},
      {"double-byte stepping", "\x81\x40\x40\x78\x3E", "\x40", "\x3E", 0, false, "\x78"},
      {"marker across a unit boundary", "\xB0\x22x\"y\"", "\"", "\"", 0, false, "y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TextBetween(c.text, c.left, c.right, c.start, c.caseSensitive), c.expected);
  }
}

TEST(TextBetween, LeavesItsArgumentsAlone) {
  const std::string text = "src=\"a\"";
  const std::string left = "src=" + kPlaceholder;
  EXPECT_EQ(TextBetween(text, left, kPlaceholder), "a");
  EXPECT_EQ(left, "src=" + kPlaceholder);
  EXPECT_EQ(text, "src=\"a\"");
}

}  // namespace
}  // namespace vq
