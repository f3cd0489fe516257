// SPDX-License-Identifier: MIT
#pragma once
// Routines built on the text operations, their steps written out over the literal references of
// those operations: the oracles of the fuzz targets whose routines use them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <string>

#include "tests/reference/page_reference.h"
#include "tests/reference/text_reference.h"

namespace vq::reference {

inline TextValue TextBetween(std::string_view text, std::string_view left, std::string_view right,
                             std::int32_t startPosition = 0, bool caseSensitive = false) {
  constexpr std::string_view kQuotePlaceholder = "#\xD2\xFD\xBA\xC5";  // #引号 in GBK
  const TextValue leftMarker = ReplaceText(left, kQuotePlaceholder, "\"");
  const TextValue rightMarker = ReplaceText(right, kQuotePlaceholder, "\"");
  const std::int32_t p = FindText(text, leftMarker, startPosition, !caseSensitive);
  if (p == -1) return {};
  const std::int64_t s =
      static_cast<std::int64_t>(p) + static_cast<std::int64_t>(leftMarker.size());
  const std::int32_t q = FindText(text, rightMarker, static_cast<std::int32_t>(s), !caseSensitive);
  // The middle from s, q - s bytes long: nothing for a count below 1 (an empty right marker is
  // "found" at byte 1, before s).
  if (q == -1 || q - s < 1) return {};
  return TextValue(text.substr(static_cast<std::size_t>(s - 1), static_cast<std::size_t>(q - s)));
}

// The text between the markers of a UTF-8 page, found byte by byte with A-Z folded, still in
// UTF-8; empty when either marker is missing.
inline std::string BytesBetween(std::string_view text, std::string_view left,
                                std::string_view right) {
  const std::size_t p = FindBytes(text, left, 0, true);
  if (p == std::string_view::npos) return {};
  const std::size_t s = p + left.size();
  const std::size_t q = FindBytes(text, right, s, true);
  if (q == std::string_view::npos) return {};
  return std::string(text.substr(s, q - s));
}

// The text after the first ":" of the line, trimmed; empty without a ":".
inline TextValue HeaderValue(std::string_view line) {
  const std::int32_t colon = FindText(line, ":", 1, false);
  if (colon == -1) return {};
  return TrimSpaces(line.substr(static_cast<std::size_t>(colon)));
}

}  // namespace vq::reference
