// SPDX-License-Identifier: MIT
#include "app/share_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/gbk_convert.h"

namespace vq {
namespace {

TEST(ShareTextTest, TakesTheFirstAddress) {
  struct Case {
    const char* text;  // UTF-8, converted to GBK as an argument would be
    const char* address;
  };
  const Case cases[] = {
      {"看看 https://v.example/AbC/ 复制此链接，打开App", "https://v.example/AbC/"},
      {"看看https://v.example/AbC/复制此链接", "https://v.example/AbC/"},
      {"看看\u3000https://v.example/AbC/\u3000复制", "https://v.example/AbC/"},
      {"https://v.example/AbC/，复制", "https://v.example/AbC/"},
      {"HTTPS://V.Example/AbC", "HTTPS://V.Example/AbC"},
      {"hTtP://v.example/x", "hTtP://v.example/x"},
      // Trailing punctuation goes; the same characters inside stay.
      {"see https://v.example/a.b?c=d;e!f.", "https://v.example/a.b?c=d;e!f"},
      {"(https://v.example/x).", "https://v.example/x"},
      {"'https://v.example/x',", "https://v.example/x"},
      {"[https://v.example/x]!?:;", "https://v.example/x"},
      {"{https://v.example/x}", "https://v.example/x"},
      // Characters that cannot stand in an address end it.
      {"\"https://v.example/x\"", "https://v.example/x"},
      {"<https://v.example/x>", "https://v.example/x"},
      {"https://v.example/x\\y", "https://v.example/x"},
      {"https://v.example/x^y", "https://v.example/x"},
      {"https://v.example/x`y", "https://v.example/x"},
      {"https://v.example/x|y", "https://v.example/x"},
      {"https://v.example/x\ty", "https://v.example/x"},
      {"https://v.example/x\ny", "https://v.example/x"},
      {"https://v.example/x\x7Fy", "https://v.example/x"},
      // A host goes on past what is not ASCII, to be refused whole rather than cut to another
      // host ("http://www"); the path does not.
      {"看看 http://www.例子.com/视频 复制", "http://www.例子.com/"},
      {"http://v.example:80只有/x", "http://v.example:80只有/x"},
      {"看看https://v.example复制此链接", "https://v.example复制此链接"},
      {"http://例子\u3000复制", "http://例子"},
      // Several addresses: the first; a scheme with nothing after it is passed over.
      {"a http://one.example/x b https://two.example/y", "http://one.example/x"},
      {"https:// 然后 http://v.example/x", "http://v.example/x"},
      {"https://.) http://v.example/x", "http://v.example/x"},
      // No address: the text as typed.
      {"v.example/AbC/", "v.example/AbC/"},
      {" ftp://v.example/x ", " ftp://v.example/x "},
      {"看看 http:/v.example", "看看 http:/v.example"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(GbkToUtf8(AddressInShareText(Utf8ToGbk(c.text))), c.address);
  }
}

// A double-byte unit whose trail byte is "h" does not start an address.
TEST(ShareTextTest, StepsOverDoubleByteUnits) {
  EXPECT_EQ(AddressInShareText("\x81http://v.example/x"), "\x81http://v.example/x");
  EXPECT_EQ(AddressInShareText("\x81hhttp://v.example/x"), "http://v.example/x");
  EXPECT_EQ(AddressInShareText("x\x81"), "x\x81");
}

TEST(ShareTextTest, EveryAddressInOrder) {
  struct Case {
    const char* text;
    std::vector<std::string> addresses;
  };
  const Case cases[] = {
      {"看看 http://a.example/x 和 https://b.example/y，复制",
       {"http://a.example/x", "https://b.example/y"}},
      // One ends where the next begins; an address inside another's query is part of it.
      {"看http://a.example/x。看http://b.example/y", {"http://a.example/x", "http://b.example/y"}},
      {"http://a.example/?next=http://b.example/", {"http://a.example/?next=http://b.example/"}},
      {"https:// http://a.example/x", {"http://a.example/x"}},
      {"v.example/AbC/", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> got;
    for (const TextValue& address : AddressesInShareText(Utf8ToGbk(c.text))) {
      got.push_back(GbkToUtf8(address));
    }
    EXPECT_EQ(got, c.addresses);
  }
}

TEST(ShareTextTest, BlankTexts) {
  EXPECT_TRUE(IsBlankText(""));
  EXPECT_TRUE(IsBlankText(" \t\r\v\f"));
  EXPECT_TRUE(IsBlankText(Utf8ToGbk("\u3000 \u3000")));
  EXPECT_FALSE(IsBlankText(" x "));
  EXPECT_FALSE(IsBlankText(Utf8ToGbk(" 看 ")));
  EXPECT_FALSE(IsBlankText("\xA1"));
}

}  // namespace
}  // namespace vq
