// SPDX-License-Identifier: MIT
#include "text/text_ops.h"
#include "text/internal/text_units.h"

namespace vq {

TextArray SplitText(std::string_view text, std::string_view separator,
                    std::optional<std::int32_t> maximum) {
  std::int64_t remaining = maximum ? (*maximum < 0 ? 0 : *maximum) : -1;
  TextArray result;
  if (text.empty() || remaining == 0) return result;
  if (separator.empty()) {
    result.Append(TextValue(text));
    return result;
  }
  std::size_t piece = 0;
  for (;;) {
    const std::size_t match = detail::FindUnitMatch(text, separator, piece, text.size(), false);
    if (match == detail::kNotFound) break;
    result.Append(TextValue(text.substr(piece, match - piece)));
    piece = match + separator.size();
    if (remaining > 0 && --remaining == 0) return result;
  }
  if (piece < text.size()) result.Append(TextValue(text.substr(piece)));
  return result;
}

}  // namespace vq
