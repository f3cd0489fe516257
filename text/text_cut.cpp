#include <algorithm>
#include <cstring>

#include "text/text_ops.h"

namespace vq {

std::int32_t TextLength(std::string_view text) { return static_cast<std::int32_t>(text.size()); }

TextValue TextLeft(std::string_view text, std::int32_t n) {
  if (n <= 0) return {};
  return TextValue(text.substr(0, static_cast<std::size_t>(n)));
}

TextValue TextRight(std::string_view text, std::int32_t n) {
  if (n <= 0) return {};
  const std::size_t count = std::min(text.size(), static_cast<std::size_t>(n));
  return TextValue(text.substr(text.size() - count));
}

TextValue TextMiddle(std::string_view text, std::int32_t start, std::int32_t n) {
  // A start of 0 is not moved up to 1: it gives the empty text like any start before the text.
  if (start < 1 || static_cast<std::size_t>(start) > text.size() || n <= 0) return {};
  return TextValue(text.substr(static_cast<std::size_t>(start) - 1, static_cast<std::size_t>(n)));
}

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

std::uint32_t BitOr(std::initializer_list<std::uint32_t> values) {
  std::uint32_t result = 0;
  for (const std::uint32_t value : values) result |= value;
  return result;
}

TextValue ConcatTexts(std::initializer_list<std::string_view> parts) {
  std::size_t total = 0;
  for (const std::string_view part : parts) total += part.size();
  TextValue result;
  result.reserve(total);
  for (const std::string_view part : parts) result.append(part);
  return result;
}

std::int32_t CompareTexts(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  if (common != 0) {
    const int order = std::memcmp(a.data(), b.data(), common);  // memcmp compares unsigned bytes
    if (order != 0) return order < 0 ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace vq
