// SPDX-License-Identifier: MIT
#include <algorithm>

#include "text/text_ops.h"
#include "text/internal/text_units.h"

namespace vq {

using detail::kNotFound;

std::int32_t FindText(std::string_view text, std::string_view sought,
                      std::optional<std::int32_t> start, bool ignoreCase) {
  const std::size_t from = detail::StartOffset(start, 0);
  if (from >= text.size()) return -1;
  // An empty sought text is "found" at the first byte whatever the start, as callers expect.
  if (sought.empty()) return 1;
  const std::size_t p = detail::FindUnitMatch(text, sought, from, text.size(), ignoreCase);
  return p == kNotFound ? -1 : detail::ToPosition(p);
}

std::int32_t FindTextBackward(std::string_view text, std::string_view sought,
                              std::optional<std::int32_t> start, bool ignoreCase) {
  const std::size_t limit = std::min(detail::StartOffset(start, text.size()), text.size());
  if (limit == 0) return -1;
  if (sought.empty()) return 1;
  // Units are counted from the first byte, so the last match is found by stepping forward one
  // unit past each match (occurrences may overlap).
  std::size_t last = kNotFound;
  for (std::size_t from = 0;;) {
    const std::size_t p = detail::FindUnitMatch(text, sought, from, limit, ignoreCase);
    if (p == kNotFound) break;
    last = p;
    from = p + detail::UnitSize(text, p);
  }
  return last == kNotFound ? -1 : detail::ToPosition(last);
}

}  // namespace vq
