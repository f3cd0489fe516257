// SPDX-License-Identifier: MIT
#include "app/gbk_convert.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace vq {
namespace {

struct Case {
  std::string_view utf8;
  std::string_view gbk;
};

TEST(GbkConvertTest, RepresentableTextRoundTrips) {
  const Case cases[] = {
      {"", ""},
      {"https://v.example/s/AbC?x=1&y=%20", "https://v.example/s/AbC?x=1&y=%20"},
      {"视频地址：", "\xCA\xD3\xC6\xB5\xB5\xD8\xD6\xB7\xA3\xBA"},
      {"解析 a", "\xBD\xE2\xCE\xF6 a"},
      {"　", "\xA1\xA1"},  // the full-width space
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(Utf8ToGbk(c.utf8), c.gbk);
    EXPECT_EQ(GbkToUtf8(c.gbk), c.utf8);
  }
}

TEST(GbkConvertTest, CharactersGbkCannotHoldBecomeOneQuestionMarkEach) {
  const Case cases[] = {
      {"한", "?"},                      // Hangul: not in GBK
      {"aกขb", "a??b"},                 // Thai: two of them
      {"视한频", "\xCA\xD3?\xC6\xB5"},  // between GBK characters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(Utf8ToGbk(c.utf8), c.gbk);
  }
}

// One "?" per maximal ill-formed subpart: the longest start of a well-formed sequence, else one
// byte. Both platforms mark bad input by this rule.
TEST(GbkConvertTest, IllFormedUtf8BecomesOneQuestionMarkPerMaximalSubpart) {
  const Case cases[] = {
      {"a\xFF"
       "b",
       "a?b"},
      {"a\x80\x80"
       "b",
       "a??b"},
      {"\xC3(", "?("},               // lead byte without its continuation
      {"a\xE8\xA7", "a?"},           // cut short at the end
      {"\xE8\xA7x", "?x"},           // cut short before an ASCII byte: one subpart
      {"\xF0\x9F\x98", "?"},         // four-byte form cut short
      {"\xED\xA0\x80", "???"},       // an encoded surrogate: ED cannot go on with A0
      {"\xC0\xAF", "??"},            // overlong: C0 starts nothing
      {"\xE0\x80\xAF", "???"},       // overlong three-byte form
      {"\xF4\x90\x80\x80", "????"},  // past U+10FFFF
      {"\xF5\x80", "??"},
      {"视\xED\xA0\x80频", "\xCA\xD3???\xC6\xB5"},
      // Unicode's own example of the practice.
      {"a\xF1\x80\x80\xE1\x80\xC2"
       "b\x80"
       "c\x80\xBF"
       "d",
       "a???b?c??d"},
      // One character outside the basic plane is one "?", not one per surrogate half.
      {"a\xF0\x9F\x98\x80"
       "b",
       "a?b"},
      {"\xE8\xA7\xA3\xF0\x9F\x98\x80\xE6\x9E\x90", "\xBD\xE2?\xCE\xF6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.utf8)));
    EXPECT_EQ(Utf8ToGbk(c.utf8), c.gbk);
    EXPECT_EQ(LocaleToGbk(c.utf8), c.gbk);
  }
}

TEST(GbkConvertTest, UndecodableGbkUnitsBecomeOneQuestionMarkEach) {
  const Case cases[] = {
      {"a?b",
       "a\xFF"
       "b"},
      {"? x", "\x81 x"},        // lead byte followed by a byte that cannot trail it
      {"视?", "\xCA\xD3\x81"},  // lead byte cut short at the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.gbk)));
    EXPECT_EQ(GbkToUtf8(c.gbk), c.utf8);
  }
}

// Every double-byte unit either converts and comes back unchanged or shows as one "?"; a
// wrongly sized step would swallow or split the ASCII bytes around it.
TEST(GbkConvertTest, EveryDoubleByteUnitRoundTripsOrBecomesOneQuestionMark) {
  int converted = 0;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      const std::string unit{static_cast<char>(lead), static_cast<char>(trail)};
      const std::string utf8 = GbkToUtf8("<" + unit + ">");
      SCOPED_TRACE(testing::Message() << std::hex << lead << ' ' << trail);
      if (utf8 == "<?>") continue;
      ++converted;
      ASSERT_EQ(Utf8ToGbk(utf8), "<" + unit + ">");
    }
  }
  EXPECT_GT(converted, 20000);
}

TEST(GbkConvertTest, PercentEncodedFormWritesWhatGbkLacksAsUtf8Bytes) {
  const Case cases[] = {
      {"", ""},
      {"https://h/a?b=%20", "https://h/a?b=%20"},
      {"视频", "\xCA\xD3\xC6\xB5"},
      {"a한b", "a%ED%95%9Cb"},
      {"视\xF0\x9F\x98\x80频", "\xCA\xD3%F0%9F%98%80\xC6\xB5"},  // outside the basic plane
      {"\xFF", "%FF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(Utf8ToGbkPercentEncoded(c.utf8), c.gbk);
  }
  // The derivation relies on ASCII coming through unchanged, control characters included.
  std::string ascii;
  for (int byte = 0x01; byte <= 0x7F; ++byte) ascii += static_cast<char>(byte);
  EXPECT_EQ(Utf8ToGbkPercentEncoded(ascii), ascii);
}

}  // namespace
}  // namespace vq
