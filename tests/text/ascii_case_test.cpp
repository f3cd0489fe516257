// SPDX-License-Identifier: MIT
#include "text/ascii_case.h"

#include <gtest/gtest.h>

#include <string>

namespace vq {
namespace {

// Written out apart from the helper: only the 26 capitals move, by 0x20. The bytes next to them
// ('@', '[', '`', '{') and the GBK bytes whose values differ by 0x20 stay apart.
TEST(AsciiCaseTest, OnlyCapitalsChangeOverAllBytes) {
  const auto lower = [](int b) { return b >= 0x41 && b <= 0x5A ? b + 0x20 : b; };
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    EXPECT_EQ(AsciiLower(static_cast<unsigned char>(b)), lower(b));
    EXPECT_EQ(static_cast<unsigned char>(AsciiLower(static_cast<char>(b))), lower(b));
    const std::string one(1, static_cast<char>(b));
    for (int other = 0; other < 256; ++other) {
      const std::string two(1, static_cast<char>(other));
      ASSERT_EQ(EqualsIgnoringAsciiCase(one, two), lower(b) == lower(other)) << other;
    }
  }
}

TEST(AsciiCaseTest, WholeTexts) {
  EXPECT_TRUE(EqualsIgnoringAsciiCase("Content-LENGTH", "content-length"));
  EXPECT_TRUE(EqualsIgnoringAsciiCase("", ""));
  EXPECT_FALSE(EqualsIgnoringAsciiCase("Host", "Hos"));
  EXPECT_FALSE(EqualsIgnoringAsciiCase("Hos", "Host"));
  // Unlike ToLowerCase, the byte after a lead byte is folded too.
  EXPECT_EQ(AsciiLowered("\x81XYz-Q"), "\x81xyz-q");
  EXPECT_EQ(AsciiLowered(""), "");
}

}  // namespace
}  // namespace vq
