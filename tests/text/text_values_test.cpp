// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/text_ops.h"

namespace vq {
namespace {

using namespace std::string_literals;

TEST(Cutting, Cases) {
  struct Case {
    const char* name;
    TextValue actual, expected;
  };
  const Case cases[] = {
      {"middle", TextMiddle("abcdef", 2, 3), "bcd"},
      {"middle to the end", TextMiddle("abcdef", 5, 10), "ef"},
      {"middle from 0", TextMiddle("abcdef", 0, 3), ""},
      {"middle from 7", TextMiddle("abcdef", 7, 1), ""},
      {"middle of 0 bytes", TextMiddle("abcdef", 2, 0), ""},
      {"middle cuts a unit", TextMiddle("a\xB0\xA1", 2, 1), "\xB0"},
      {"left 5", TextLeft("abc", 5), "abc"},
      {"left 2", TextLeft("abc", 2), "ab"},
      {"left 0", TextLeft("abc", 0), ""},
      {"left -1", TextLeft("abc", -1), ""},
      {"right 5", TextRight("abc", 5), "abc"},
      {"right 2", TextRight("abc", 2), "bc"},
      {"right 0", TextRight("abc", 0), ""},
      {"right -1", TextRight("abc", -1), ""},
      {"char 0", CharText(0), ""},
      {"char 65", CharText(65), "A"},
      {"char 321", CharText(321), "A"},
      {"char 256 would be a zero byte", CharText(256), ""},
      {"char 176", CharText(176), "\xB0"},
      {"spaces", SpaceText(3), "   "},
      {"no spaces", SpaceText(-2), ""},
      {"concat", ConcatTexts({"a", "", "bc", "d"}), "abcd"},
      {"text copy", ToText("x\xB0"), "x\xB0"},
      {"buffer up to zero", ToText(ByteBuffer("ab\0c"s)), "ab"},
      {"buffer without zero", ToText(ByteBuffer("abc")), "abc"},
      {"empty buffer", ToText(ByteBuffer()), ""},
      {"leading zero", ToText(ByteBuffer("\0a"s)), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.actual, c.expected);
  }
  EXPECT_EQ(TextLength(""), 0);
  EXPECT_EQ(TextLength("a\xB0\xA1"), 3);
}

TEST(CompareTexts, Cases) {
  struct Case {
    std::string a, b;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"", "", 0},     {"", "a", -1},     {"a", "", 1},     {"a", "b", -1}, {"b", "a", 1},
      {"ab", "ab", 0}, {"ab", "abc", -1}, {"\xB0", "z", 1}, {"Z", "a", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + " vs " + c.b);
    EXPECT_EQ(CompareTexts(c.a, c.b), c.expected);
  }
  EXPECT_EQ(CompareTexts(std::string_view(), ""), 0);  // absent and empty are one value
}

TEST(Bytes, Operations) {
  const ByteBuffer three("a\0b"s);
  EXPECT_EQ(BytesLength(three), 3);
  EXPECT_EQ(BytesLength(ByteBuffer()), 0);
  EXPECT_EQ(BytesLeft(three, 10).view(), "a\0b"s);
  EXPECT_EQ(BytesLeft(three, 2).view(), "a\0"s);
  EXPECT_TRUE(BytesLeft(three, -1).empty());
  EXPECT_TRUE(BytesLeft(three, 0).empty());
  EXPECT_EQ(ZeroBytes(3).view(), "\0\0\0"s);
  EXPECT_TRUE(ZeroBytes(-1).empty());
  EXPECT_EQ(TextToBytes("ab").view(), "ab");
  EXPECT_TRUE(TextToBytes("").empty());
  const ByteBuffer empty;
  EXPECT_EQ(ConcatBytes({&three, &empty, &three}).view(), "a\0ba\0b"s);
  EXPECT_TRUE(ConcatBytes({&empty, &empty}).empty());
  EXPECT_TRUE(BytesEqual(empty, ByteBuffer("")));
  EXPECT_TRUE(BytesEqual(three, ByteBuffer("a\0b"s)));
  EXPECT_FALSE(BytesEqual(three, ByteBuffer("a\0c"s)));
  EXPECT_FALSE(BytesEqual(three, ByteBuffer("a\0"s)));
  EXPECT_EQ(BitOr({0x1u, 0x4u}), 0x5u);
  EXPECT_EQ(BitOr({0x80000000u, 0x100u, 0x1u}), 0x80000101u);
}

TEST(ByteBuffer, AppendsKeepEveryByteAndValueSemantics) {
  ByteBuffer body;
  std::string expected;
  for (int i = 0; i < 3000; ++i) {
    std::string chunk(1024, static_cast<char>(i % 256));
    chunk[0] = '\0';
    body.Append(chunk);
    expected += chunk;
  }
  ASSERT_EQ(body.size(), expected.size());
  EXPECT_TRUE(body.view() == expected);

  ByteBuffer copy = body;
  copy.Append("x");
  EXPECT_EQ(body.size(), expected.size());  // the copy owns its bytes
  ByteBuffer moved = std::move(copy);
  EXPECT_EQ(moved.size(), expected.size() + 1);
  body = moved;
  EXPECT_EQ(body.view(), moved.view());
  body = ByteBuffer("y");
  EXPECT_EQ(body.view(), "y");
  body.Clear();
  EXPECT_TRUE(body.empty());
  body.Append("", 0);
  EXPECT_TRUE(body.empty());
}

// Rules about bytes, over all 256 values.
TEST(ByteRules, LeadBytes) {
  for (int b = 1; b < 256; ++b) {
    SCOPED_TRACE(b);
    const std::string text = std::string(1, static_cast<char>(b)) + "xx";
    // Only a lead byte hides the 'x' after it.
    EXPECT_EQ(FindText(text, "x"), b >= 0x80 ? 3 : b == 'x' ? 1 : 2);
    const std::vector<std::string> pieces = b >= 0x80 ? std::vector<std::string>{text.substr(0, 2)}
                                            : b == 'x'
                                                ? std::vector<std::string>{"", "", ""}
                                                : std::vector<std::string>{text.substr(0, 1), ""};
    EXPECT_EQ(SplitText(text, "x").Elements(), pieces);
    EXPECT_EQ(RemoveSpaces(std::string(1, static_cast<char>(b))),
              b >= 0x80 || b == ' ' ? "" : std::string(1, static_cast<char>(b)));
  }
}

TEST(ByteRules, CaseFolding) {
  for (int b = 1; b < 256; ++b) {
    SCOPED_TRACE(b);
    const std::string byte(1, static_cast<char>(b));
    const bool capital = b >= 'A' && b <= 'Z';
    const bool small = b >= 'a' && b <= 'z';
    const std::string folded(1, static_cast<char>(capital ? b + 0x20 : b));
    if (b < 0x80) {
      EXPECT_EQ(ToLowerCase(byte), folded);
    } else {
      EXPECT_EQ(ToLowerCase(byte), byte);  // an incomplete unit stays
    }
    // A double-byte unit keeps its second byte, whatever it is.
    EXPECT_EQ(ToLowerCase("\x81" + byte), "\x81" + byte);
    // Ignore-case matching folds A-Z only, second bytes included.
    const int otherCase = capital ? b + 0x20 : small ? b - 0x20 : b;
    const std::string other(1, static_cast<char>(otherCase));
    EXPECT_EQ(FindText("\x81" + other, "\x81" + byte, std::nullopt, true), 1);
    EXPECT_EQ(FindText("\x81" + other, "\x81" + byte, std::nullopt, false),
              capital || small ? -1 : 1);
    // The same inside a long sought text, compared in blocks: a run of the byte in its first
    // block, with first and last bytes that agree.
    const auto wide = [](int run) {
      return "a" + std::string(16, static_cast<char>(run)) + std::string(15, 'x') + "a";
    };
    EXPECT_EQ(FindText(wide(otherCase), wide(b), std::nullopt, true), 1);
    for (int c = 1; c < 256; ++c) {
      if (c == b || c == otherCase) continue;
      if (FindText(std::string(1, static_cast<char>(c)), byte, std::nullopt, true) != -1 ||
          FindText(wide(c), wide(b), std::nullopt, true) != -1) {
        ADD_FAILURE() << "byte " << c << " matched " << b << " ignoring case";
      }
    }
  }
}

TEST(ByteRules, HalfWidthFolding) {
  for (int second = 1; second < 256; ++second) {
    SCOPED_TRACE(second);
    const std::string full{'\xA3', static_cast<char>(second), '7'};
    const int digit = second - 0xB0;
    // Only 0xA3 0xB0..0xB9 are the full-width digits.
    const std::int32_t expected = digit >= 0 && digit <= 9 ? digit * 10 + 7
                                  : second == 0xAB         ? 7   // full-width plus
                                  : second == 0xAD         ? -7  // full-width minus
                                                           : 0;
    EXPECT_EQ(ToInteger(full), expected);
    // Only 0xA1 0xA1 folds to white space among the 0xA1 units.
    const std::string a1{'\xA1', static_cast<char>(second), '7'};
    EXPECT_EQ(ToInteger(a1), second == 0xA1 ? 7 : 0);
  }
  // The other 0xA1 forms and the full-width signs.
  EXPECT_EQ(ToInteger("\xA1\xAB"), 0);
  EXPECT_EQ(ToInteger("\xA3\xAB"
                      "4"),
            4);
  EXPECT_EQ(ToInteger("\xA3\xAD"
                      "4"),
            -4);
}

}  // namespace
}  // namespace vq
