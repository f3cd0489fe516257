// SPDX-License-Identifier: MIT
// Text in a terminal's columns: widths and line breaks, in English and in Chinese.
#include "app/cli/text_columns.h"

#include <gtest/gtest.h>

#include <string>

namespace vq::cli {
namespace {

TEST(TextColumnsTest, ChineseCharactersTakeTwoColumns) {
  EXPECT_EQ(DisplayWidth("get --force"), 11u);
  EXPECT_EQ(DisplayWidth("下载视频"), 8u);
  EXPECT_EQ(DisplayWidth("（错误 12029）"), 14u);
  EXPECT_EQ(DisplayWidth("e\xCC\x81"), 1u) << "a combining accent takes none";
  EXPECT_EQ(DisplayWidth("\xFF"), 1u) << "a stray byte still takes its place";

  // Cut to fit, never inside a character.
  EXPECT_EQ(FitColumns("下载视频.mp4", 5), "下载");
  EXPECT_EQ(FitColumns("下载视频.mp4", 9), "下载视频.");
  EXPECT_EQ(FitColumns("a.mp4", 80), "a.mp4");
  EXPECT_EQ(FitColumns("下", 1), "");
}

TEST(TextColumnsTest, LinesFitAndBreakWhereTheLanguageAllows) {
  struct Case {
    std::string text;
    std::size_t width;
    std::string wrapped;
  };
  const Case cases[] = {
      {"save the video to FILE", 12, "save the\n  video to\n  FILE\n"},
      // A word wider than the line stands alone rather than being cut.
      {"see https://example.com/a/very/long/path now", 12,
       "see\n  https://example.com/a/very/long/path\n  now\n"},
      // Between Chinese characters, but never before a closing mark or after an opening one.
      {"下载分享页中的视频，保存为文件", 12, "下载分享页中\n  的视频，保\n  存为文件\n"},
      {"无法连接（错误 12029）", 12, "无法连接（错\n  误 12029）\n"},
      {"无法连接（错误）", 10, "无法连接\n  （错误）\n"},
      {"请重新复制链接。", 14, "请重新复制链\n  接。\n"},
      {"加 --force 可替换", 10, "加 --force\n  可替换\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string wrapped = WrapParagraph(c.text, c.width, 2, 0);
    EXPECT_EQ(wrapped, c.wrapped);
  }
}

TEST(TextColumnsTest, WrappedTextKeepsParagraphsAndTables) {
  const std::string text = "one two three four\n\n  0    success\n  22   HTTP status 400 or more";
  EXPECT_EQ(WrapText(text, 10),
            "one two\nthree four\n\n  0    success\n  22   HTTP status 400 or more\n");
}

}  // namespace
}  // namespace vq::cli
