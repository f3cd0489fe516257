// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "text/text_ops.h"

namespace vq {
namespace {

struct FindCase {
  const char* name;
  std::string text;
  std::string sought;
  std::optional<std::int32_t> start;
  bool ignoreCase;
  std::int32_t expected;
};

TEST(FindText, Cases) {
  const FindCase cases[] = {
      {"first b", "abcb", "b", std::nullopt, false, 2},
      {"from 3", "abcb", "b", 3, false, 4},
      {"from 5", "abcb", "b", 5, false, -1},
      {"from 9", "abcb", "b", 9, false, -1},
      {"from 0", "abcb", "b", 0, false, 2},
      {"from -7", "abcb", "b", -7, false, 2},
      {"empty sought gives 1 from anywhere", "abc", "", 3, false, 1},
      {"empty sought past the end", "abc", "", 4, false, -1},
      {"empty sought in empty text", "", "", std::nullopt, false, -1},
      {"sought in empty text", "", "a", std::nullopt, false, -1},
      {"second byte is skipped", "\x81\x40\x40", "\x40", std::nullopt, false, 3},
      {"start on a second byte walks from there", "\x81\x40\x40", "\x40", 2, false, 2},
      {"match may end inside a unit", "ab\x81\x40", "b\x81", std::nullopt, false, 2},
      {"ignore case", "Host: x\r\nUser-Agent: y", "user-agent:", std::nullopt, true, 10},
      {"case counts without ignore case", "Host: x\r\nUser-Agent: y", "user-agent:", std::nullopt,
       false, -1},
      {"non-ASCII letters are not folded", "\xC0", "\xE0", std::nullopt, true, -1},
      {"second bytes are folded too", "\x81\x41", "\x81\x61", std::nullopt, true, 1},
      {"incomplete unit never matches", "ab\x81", "\x81", std::nullopt, false, -1},
      {"longer than the text", "ab", "abc", std::nullopt, false, -1},
      {"whole text", "abc", "abc", std::nullopt, false, 1},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FindText(c.text, c.sought, c.start, c.ignoreCase), c.expected);
  }
}

TEST(FindTextBackward, Cases) {
  const FindCase cases[] = {
      {"last colon", "a:b:c", ":", std::nullopt, false, 4},
      {"overlapping", "aaa", "aa", std::nullopt, false, 2},
      {"must end before start", "a:b:c", ":", 4, false, 2},
      {"start 1 searches nothing", "a:b:c", ":", 1, false, -1},
      {"start 0 searches nothing", "a:b:c", ":", 0, false, -1},
      {"start past the end searches all", "a:b:c", ":", 99, false, 4},
      {"empty sought", "abc", "", std::nullopt, false, 1},
      {"empty sought in empty text", "", "", std::nullopt, false, -1},
      {"second byte is skipped", "\x40\x81\x40", "\x40", std::nullopt, false, 1},
      {"ignore case", "aXbx", "X", std::nullopt, true, 4},
      {"incomplete unit never matches", "a\x81", "\x81", std::nullopt, false, -1},
      {"a lead byte matches as a unit start",
       "\x81"
       "a\x81",
       "\x81", std::nullopt, false, 1},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FindTextBackward(c.text, c.sought, c.start, c.ignoreCase), c.expected);
  }
}

// A long page exercises the scan-ahead paths; the unit boundary must stay in step over runs of
// double-byte units whose second bytes look like the sought text.
TEST(FindText, LongTextsKeepUnitsInStep) {
  std::string page;
  for (int i = 0; i < 5000; ++i) page += "<a href=\"x\">\xB0Q\xC4\"</a>\n";
  EXPECT_EQ(FindText(page, "Q"), -1);
  EXPECT_EQ(FindText(page, "q", std::nullopt, true), -1);
  EXPECT_EQ(FindText(page, "\""), 9);
  const std::string tail = "Q\"</a>";
  page += "\xB0" + tail;  // the tail starts in a second byte: no match
  EXPECT_EQ(FindText(page, tail), -1);
  page += tail;
  const std::int32_t expected = static_cast<std::int32_t>(page.size() - tail.size() + 1);
  EXPECT_EQ(FindText(page, tail), expected);
  EXPECT_EQ(FindText(page, "q\"</A>", std::nullopt, true), expected);
  EXPECT_EQ(FindTextBackward(page, tail), expected);
}

}  // namespace
}  // namespace vq
