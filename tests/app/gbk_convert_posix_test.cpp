#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <string_view>

#include "app/gbk_convert.h"

namespace vq {
namespace {

TEST(GbkConvertPosixTest, InvalidInputBytesBecomeQuestionMarks) {
  struct Case {
    std::string_view input;
    std::string_view want;
  };
  const Case fromUtf8[] = {
      {"a\xFF"
       "b",
       "a?b"},
      {"a\x80\x80"
       "b",
       "a??b"},
      {"\xC3(", "?("},          // lead byte without its continuation
      {"a\xE8\xA7", "a?"},      // cut short at the end
      {"\xED\xA0\x80", "???"},  // an encoded surrogate is not a character
      // One character outside the BMP is one "?" (iconv does not split it into surrogates).
      {"a\xF0\x9F\x98\x80"
       "b",
       "a?b"},
  };
  for (const Case& c : fromUtf8) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.input)));
    EXPECT_EQ(Utf8ToGbk(c.input), c.want);
  }
  const Case fromGbk[] = {
      {"a\xFF"
       "b",
       "a?b"},
      {"\x81 x", "? x"},        // lead byte followed by a byte that cannot trail it
      {"\xCA\xD3\x81", "视?"},  // lead byte cut short at the end
  };
  for (const Case& c : fromGbk) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.input)));
    EXPECT_EQ(GbkToUtf8(c.input), c.want);
  }
}

// Every double-byte unit either converts and comes back unchanged or shows as one "?"; a
// wrongly sized step would swallow or split the ASCII bytes around it.
TEST(GbkConvertPosixTest, EveryDoubleByteUnitRoundTripsOrBecomesOneQuestionMark) {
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

class LocaleTest : public testing::Test {
 protected:
  void SetUp() override { saved_ = std::setlocale(LC_CTYPE, nullptr); }
  void TearDown() override { std::setlocale(LC_CTYPE, saved_.c_str()); }

 private:
  std::string saved_;
};

TEST_F(LocaleTest, Utf8LocaleConvertsBothWays) {
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  EXPECT_EQ(LocaleToGbk("http://h/视频"), "http://h/\xCA\xD3\xC6\xB5");
  EXPECT_EQ(GbkToLocale("http://h/\xCA\xD3\xC6\xB5"), "http://h/视频");
  EXPECT_EQ(LocaleToGbk("\xF0\x9F\x98\x80"), "?");
}

// The plain C locale is ASCII; non-ASCII arguments given there are taken as UTF-8 rather
// than all turned into "?".
TEST_F(LocaleTest, AsciiLocaleReadsUtf8) {
  ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
  EXPECT_EQ(LocaleToGbk("a 解析"), "a \xBD\xE2\xCE\xF6");
  EXPECT_EQ(GbkToLocale("a \xBD\xE2\xCE\xF6"), "a 解析");
}

}  // namespace
}  // namespace vq
