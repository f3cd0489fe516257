// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <string_view>

#include "app/gbk_convert.h"

namespace vq {
namespace {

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
