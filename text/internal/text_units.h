// SPDX-License-Identifier: MIT
#pragma once
// Internal helpers of the text library: unit stepping and matching shared by the stepping
// operations. Offsets here are 0-based.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "text/ascii_case.h"

namespace vq::detail {

inline constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

inline bool IsLeadByte(unsigned char byte) { return byte >= 0x80; }
inline bool IsLeadByte(char byte) { return IsLeadByte(static_cast<unsigned char>(byte)); }

// Bytes in one unit starting at offset p (p < text.size()): 2 for a complete double-byte unit,
// 1 otherwise.
inline std::size_t UnitSize(std::string_view text, std::size_t p) {
  return (IsLeadByte(text[p]) && p + 1 < text.size()) ? 2 : 1;
}

inline bool IsIncompleteUnit(std::string_view text, std::size_t p) {
  return p + 1 == text.size() && IsLeadByte(text[p]);
}

// 1-based optional start turned into a 0-based offset; below 1 gives 0.
inline std::size_t StartOffset(std::optional<std::int32_t> start, std::size_t omitted) {
  if (!start) return omitted;
  const std::int64_t s = static_cast<std::int64_t>(*start) - 1;
  return s < 0 ? 0 : static_cast<std::size_t>(s);
}

inline std::int32_t ToPosition(std::size_t offset) { return static_cast<std::int32_t>(offset + 1); }

// The first unit start p at or after from (itself a unit start; units are counted from it)
// with p + sought.size() <= limit at which sought (non-empty) matches. The walk ends at an
// incomplete unit, which never matches. kNotFound when there is none.
std::size_t FindUnitMatch(std::string_view text, std::string_view sought, std::size_t from,
                          std::size_t limit, bool ignoreCase);

// Whether walking units from `from` (a unit start) reaches offset p as a unit start.
bool IsUnitStartFrom(std::string_view text, std::size_t from, std::size_t p);

}  // namespace vq::detail
