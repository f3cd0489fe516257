// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "text/text_ops.h"

namespace vq {
namespace {

const std::string kPlaceholder = "#\xD2\xFD\xBA\xC5";  // "#引号" in GBK

TEST(ReplaceText, Cases) {
  struct Case {
    const char* name;
    std::string text, sought, replacement;
    std::optional<std::int32_t> start, count;
    bool caseSensitive;
    std::string expected;
  };
  const std::string twice = "a=" + kPlaceholder + "x" + kPlaceholder;
  const Case cases[] = {
      {"both placeholders", twice, kPlaceholder, "\"", {}, {}, true, "a=\"x\""},
      {"count 1", twice, kPlaceholder, "\"", {}, 1, true, "a=\"x" + kPlaceholder},
      {"count 0", twice, kPlaceholder, "\"", {}, 0, true, twice},
      {"negative count is unlimited", twice, kPlaceholder, "\"", {}, -3, true, "a=\"x\""},
      {"empty sought", "abc", "", "x", {}, {}, true, "abc"},
      {"empty text", "", "a", "x", {}, {}, true, ""},
      {"replaced text is not searched again", "aaa", "aa", "b", {}, {}, true, "ba"},
      {"default replacement removes", "a-b-c", "-", {}, {}, {}, true, "abc"},
      {"from start 3", "a-b-c", "-", "+", 3, {}, true, "a-b+c"},
      {"start below 1", "a-b", "-", "+", -4, {}, true, "a+b"},
      {"start past the end", "a-b", "-", "+", 4, {}, true, "a-b"},
      {"case folded", "aXbx", "x", "_", {}, {}, false, "a_b_"},
      {"case exact", "aXbx", "x", "_", {}, {}, true, "aXb_"},
      {"second byte not matched",
       "\x81"
       "a-a",
       "a",
       "A",
       {},
       {},
       true,
       "\x81"
       "a-A"},
      {"match ends inside a unit", "a\x81\x40", "a\x81", "", {}, {}, true, "\x40"},
      {"incomplete unit dropped", "a-\x81", "-", "+", {}, {}, true, "a+"},
      {"incomplete unit kept when the sought text is longer",
       "a-\x81",
       "-x",
       "+",
       {},
       {},
       true,
       "a-\x81"},
      {"incomplete unit kept once the count is used", "a-\x81", "-", "+", {}, 1, true, "a+\x81"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReplaceText(c.text, c.sought, c.replacement, c.start, c.count, c.caseSensitive),
              c.expected);
  }
}

TEST(SplitText, Cases) {
  struct Case {
    const char* name;
    std::string text, separator;
    std::optional<std::int32_t> maximum;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"empty piece inside", "a;;b;", ";", {}, {"a", "", "b"}},
      {"empty piece first", ";a", ";", {}, {"", "a"}},
      {"no separator", "abc", "\r\n", {}, {"abc"}},
      {"empty text", "", ";", {}, {}},
      {"maximum 2", "a;b;c", ";", 2, {"a", "b"}},
      {"maximum 0", "a;b", ";", 0, {}},
      {"negative maximum", "a;b", ";", -1, {}},
      {"empty separator", "a;b", "", {}, {"a;b"}},
      {"default comma", "x,y", ",", {}, {"x", "y"}},
      {"lines", "A: 1\r\nB: 2\r\n\r\n", "\r\n", {}, {"A: 1", "B: 2", ""}},
      {"second byte not split", "\x81;a;b", ";", {}, {"\x81;a", "b"}},
      {"incomplete unit stays in the last piece", "a;\x81", ";", {}, {"a", "\x81"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TextArray pieces = SplitText(c.text, c.separator, c.maximum);
    EXPECT_EQ(pieces.Elements(), c.expected);
    EXPECT_EQ(ElementCount(pieces), static_cast<std::int32_t>(c.expected.size()));
  }
}

TEST(SpacesAndCase, Cases) {
  struct Case {
    const char* name;
    TextValue (*operation)(std::string_view);
    std::string text, expected;
  };
  const std::string wide = "\xA1\xA1";
  const Case cases[] = {
      {"trim keeps tabs", TrimSpaces, "  x\t ", "x\t"},
      {"trim full-width", TrimSpaces, wide + " a b" + wide + wide, "a b"},
      {"trim spaces only", TrimSpaces, "  " + wide + " ", ""},
      {"trim incomplete unit", TrimSpaces, " a \xA1", "a "},
      {"trim empty", TrimSpaces, "", ""},
      {"trim pairs units from the start", TrimSpaces, "\xB0\xA1\xA1\xA1", "\xB0\xA1"},
      {"remove", RemoveSpaces, " a b\tc", "ab\tc"},
      {"remove full-width", RemoveSpaces, "a" + wide + "b\xA1\xA2", "ab\xA1\xA2"},
      {"remove incomplete unit", RemoveSpaces, "a b\x81", "ab"},
      {"lower", ToLowerCase, "ABC-dEf", "abc-def"},
      {"lower leaves second bytes", ToLowerCase, "\x81\x41Z", "\x81\x41z"},
      {"lower keeps incomplete unit", ToLowerCase, "A\x81", "a\x81"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.operation(c.text), c.expected);
  }
}

TEST(ToInteger, Cases) {
  struct Case {
    std::string text;
    std::int32_t expected;
  };
  const Case cases[] = {
      {" 8080", 8080},
      {"+12x", 12},
      {"-5", -5},
      {"abc", 0},
      {"", 0},
      {"\xA3\xB8\xA3\xB0", 80},  // full-width 8 0
      {"\xA3\xAD\xA3\xB7", -7},  // full-width minus 7
      {"\xA1\xA1\xA3\xAB"
       "3",
       3},                              // full-width space, full-width plus
      {"4294967297", 1},                // 2^32 + 1 wraps around
      {"2147483648", -2147483647 - 1},  // 2^31
      {"-2147483648", -2147483647 - 1},
      {"\t\n\v\f\r 9", 9},
      {"- 5", 0},
      {"12\x81", 12},
      {"\xB0\xA3"
       "5",
       0},  // 0xA3 as a second byte is not folded
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ToInteger(c.text), c.expected);
  }
}

}  // namespace
}  // namespace vq
