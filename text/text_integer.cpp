// SPDX-License-Identifier: MIT
#include "text/text_ops.h"
#include "text/internal/text_units.h"

namespace vq {

namespace {

// The one-byte form of the double-byte unit (lead, second), or 0 when it has none.
char HalfWidthForm(unsigned char lead, unsigned char second) {
  // The unit 0xA3 0xB5 becomes 0xB5 - 0x80 = 0x35, the digit '5'.
  if (lead == 0xA3 && second >= 0xA1 && second <= 0xFE) return static_cast<char>(second - 0x80);
  if (lead == 0xA1) {
    switch (second) {
      case 0xA1:
        return ' ';
      case 0xAB:
        return '~';
      case 0xEE:
      case 0xEF:
        return '*';
      default:
        break;
    }
  }
  return 0;
}

TextValue FoldHalfWidth(std::string_view text) {
  TextValue result;
  result.reserve(text.size());
  for (std::size_t p = 0; p < text.size();) {
    // Past this test a lead byte has its second byte, so reading text[p + 1] below stays inside
    // the text.
    if (detail::IsIncompleteUnit(text, p)) break;
    if (!detail::IsLeadByte(text[p])) {
      result.push_back(text[p++]);
      continue;
    }
    const char form =
        HalfWidthForm(static_cast<unsigned char>(text[p]), static_cast<unsigned char>(text[p + 1]));
    if (form != 0) {
      result.push_back(form);
    } else {
      // The unit is kept whole; its lead byte is neither a blank, a sign nor a digit, so ToInteger
      // stops reading there.
      result.append(text.substr(p, 2));
    }
    p += 2;
  }
  return result;
}

}  // namespace

// At most one sign is taken, and reading ends at the first byte that is not a digit: " -12x" gives
// -12, while "+-5" and the empty text give 0.
std::int32_t ToInteger(std::string_view text) {
  const TextValue folded = FoldHalfWidth(text);
  std::size_t p = 0;
  while (p < folded.size() && (folded[p] == ' ' || (folded[p] >= '\t' && folded[p] <= '\r'))) ++p;
  bool negative = false;
  if (p < folded.size() && (folded[p] == '+' || folded[p] == '-')) negative = folded[p++] == '-';
  // Unsigned arithmetic wraps around as the 32-bit accumulation is meant to.
  std::uint32_t value = 0;
  for (; p < folded.size() && folded[p] >= '0' && folded[p] <= '9'; ++p) {
    value = value * 10u + static_cast<std::uint32_t>(folded[p] - '0');
  }
  // Negating while still unsigned covers the smallest value: for "-2147483648" the result is
  // 2147483648 again, which the cast turns into -2147483648.
  if (negative) value = 0u - value;
  return static_cast<std::int32_t>(value);
}

}  // namespace vq
