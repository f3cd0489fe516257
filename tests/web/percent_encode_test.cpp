// SPDX-License-Identifier: MIT
#include "web/percent_encode.h"

#include <gtest/gtest.h>

#include <string>

namespace vq {
namespace {

TEST(PercentEncodeTest, EveryByteAsTwoUpperCaseDigits) {
  std::string all;
  std::string want;
  const char digits[] = "0123456789ABCDEF";
  for (int b = 0; b < 256; ++b) {
    all += static_cast<char>(b);
    want += {'%', digits[b / 16], digits[b % 16]};
  }
  EXPECT_EQ(PercentEncode(all, [](unsigned char) { return true; }), want);
  EXPECT_EQ(PercentEncode(all, [](unsigned char) { return false; }), all);
}

TEST(PercentEncodeTest, OnlySelectedBytesChange) {
  const auto controls = [](unsigned char b) { return b < 0x20 || b == 0x7F; };
  EXPECT_EQ(PercentEncode("a\r\nb\x7F\x80%", controls), "a%0D%0Ab%7F\x80%");
  EXPECT_EQ(PercentEncode(std::string("\0z", 2), controls), "%00z");
  EXPECT_EQ(PercentEncode("", controls), "");
}

}  // namespace
}  // namespace vq
