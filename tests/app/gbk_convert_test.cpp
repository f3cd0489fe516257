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
}

}  // namespace
}  // namespace vq
