// SPDX-License-Identifier: MIT
#include "text/text_between.h"

#include "text/text_ops.h"

namespace vq {

namespace {

// "#引号" in GBK: stands for a double quote inside a marker.
constexpr std::string_view kQuotePlaceholder = "#\xD2\xFD\xBA\xC5";

}  // namespace

TextValue TextBetween(std::string_view text, std::string_view left, std::string_view right,
                      std::int32_t startPosition, bool caseSensitive) {
  const TextValue leftMarker = ReplaceText(left, kQuotePlaceholder, "\"");
  const TextValue rightMarker = ReplaceText(right, kQuotePlaceholder, "\"");
  const bool ignoreCase = !caseSensitive;
  const std::int32_t found = FindText(text, leftMarker, startPosition, ignoreCase);
  if (found < 1) return {};
  const std::int64_t after = static_cast<std::int64_t>(found) + TextLength(leftMarker);
  if (after > TextLength(text) + 1) return {};
  const std::int32_t start = static_cast<std::int32_t>(after);
  const std::int32_t end = FindText(text, rightMarker, start, ignoreCase);
  if (end < 1) return {};
  return TextMiddle(text, start, end - start);
}

}  // namespace vq
