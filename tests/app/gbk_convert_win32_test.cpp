// SPDX-License-Identifier: MIT
#include "app/gbk_convert_win32.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace vq {
namespace {

TEST(WideTextTest, Utf8AndUtf16RoundTrip) {
  const std::string_view utf8 = "a 视频\xF0\x9F\x98\x80z";
  const std::wstring wide = L"a \u89C6\u9891\xD83D\xDE00z";
  EXPECT_EQ(Utf8ToWide(utf8), wide);
  EXPECT_EQ(WideToUtf8(wide), utf8);
  EXPECT_EQ(Utf8ToWide(""), L"");
  EXPECT_EQ(WideToUtf8(L""), "");
}

TEST(WideTextTest, IllFormedInputBecomesOneQuestionMarkPerSubpart) {
  EXPECT_EQ(Utf8ToWide("a\xED\xA0\x80z\xF0\x9F\x98"), L"a???z?");
  // Lone surrogate halves: a high one at the end, a low one on its own, a high one before ASCII.
  EXPECT_EQ(WideToUtf8(std::wstring(L"a\xD83D")), "a?");
  EXPECT_EQ(WideToUtf8(std::wstring(L"\xDE00z")), "?z");
  EXPECT_EQ(WideToUtf8(std::wstring(L"\xD83Dz")), "?z");
}

TEST(WideTextTest, GbkSide) {
  EXPECT_EQ(GbkToWide("\xCA\xD3\xC6\xB5\xA3\xBA"), L"\u89C6\u9891\uFF1A");
  EXPECT_EQ(GbkToWide("a\x81 \xFF"), L"a? ?");
  EXPECT_EQ(WideToGbk(L"\u89C6\u9891\uFF1A"), "\xCA\xD3\xC6\xB5\xA3\xBA");
  // A pair outside the basic plane is one character, so one "?"; a lone half is one too.
  EXPECT_EQ(WideToGbk(std::wstring(L"a\xD83D\xDE00\xDE00z")), "a??z");
  // No best-fit look-alike for a letter that GBK lacks.
  EXPECT_EQ(WideToGbk(L"\u0151\uD55C"), "??");
}

}  // namespace
}  // namespace vq
