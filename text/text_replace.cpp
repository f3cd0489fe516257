// SPDX-License-Identifier: MIT
#include "text/internal/text_units.h"
#include "text/text_ops.h"

namespace vq {

TextValue ReplaceText(std::string_view text, std::string_view sought, std::string_view replacement,
                      std::optional<std::int32_t> start, std::optional<std::int32_t> count,
                      bool caseSensitive) {
  const std::size_t from = detail::StartOffset(start, 0);
  // -1 stands for no limit: it is never counted down, so the loop then ends only when no match is
  // left.
  std::int64_t remaining = (count && *count >= 0) ? *count : -1;
  // FindUnitMatch builds its pattern from the first and last byte of sought, so an empty one must
  // not reach it.
  if (text.empty() || sought.empty() || from >= text.size() || remaining == 0) {
    return TextValue(text);
  }
  TextValue result;
  result.reserve(text.size());
  result.append(text.substr(0, from));
  std::size_t p = from;
  while (remaining != 0) {
    const std::size_t match = detail::FindUnitMatch(text, sought, p, text.size(), !caseSensitive);
    if (match == detail::kNotFound) break;
    result.append(text.substr(p, match - p));
    result.append(replacement);
    p = match + sought.size();
    if (remaining > 0) --remaining;
  }
  std::string_view rest = text.substr(p);
  // The walk drops an incomplete unit it reaches; with a longer sought text it stops before it.
  if (remaining != 0 && sought.size() == 1 && !rest.empty() &&
      detail::IsIncompleteUnit(text, text.size() - 1) &&
      detail::IsUnitStartFrom(text, p, text.size() - 1)) {
    // The high bytes just before the last one decide by their number: after p, 0xB0 0xA1 0xB0 has
    // two, so the last byte starts a unit and is dropped; 0xB0 0xA1 has one, so it stays.
    rest.remove_suffix(1);
  }
  result.append(rest);
  return result;
}

}  // namespace vq
