// SPDX-License-Identifier: MIT
#include "text/text_ops.h"

namespace vq {

TextValue CharText(std::int32_t code) {
  const char byte = static_cast<char>(code & 0xFF);
  // A text never holds a zero byte, so codes whose low 8 bits are 0 give the empty text.
  if (byte == 0) return {};
  return TextValue(1, byte);
}

TextValue SpaceText(std::int32_t n) {
  if (n <= 0) return {};
  return TextValue(static_cast<std::size_t>(n), ' ');
}

TextValue ToText(std::string_view text) { return TextValue(text); }

TextValue ConcatTexts(std::initializer_list<std::string_view> parts) {
  std::size_t total = 0;
  for (const std::string_view part : parts) total += part.size();
  TextValue result;
  result.reserve(total);
  for (const std::string_view part : parts) result.append(part);
  return result;
}

}  // namespace vq
