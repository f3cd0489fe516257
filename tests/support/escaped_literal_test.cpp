// SPDX-License-Identifier: MIT
#include "tests/support/escaped_literal.h"

#include <gtest/gtest.h>

#include <string>

namespace vq::test {
namespace {

TEST(EscapedLiteralTest, PastesBackAsTheSameBytes) {
  // The expected texts are themselves literals: pasted back, they give the input again.
  EXPECT_EQ(EscapedLiteral("a\"b\\c"), "a\\\"b\\\\c");
  EXPECT_EQ(EscapedLiteral("\xCA\xD3"
                           "1"),
            "\\xCA\" \"\\xD3\" \"1");
  EXPECT_EQ(EscapedLiteral(std::string("\0\x7F ~", 4)), "\\x00\" \"\\x7F\" \" ~");
}

}  // namespace
}  // namespace vq::test
