// SPDX-License-Identifier: MIT
#include <algorithm>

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

}  // namespace vq
