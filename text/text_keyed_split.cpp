// SPDX-License-Identifier: MIT
#include "text/text_keyed_split.h"

#include <algorithm>
#include <cstddef>

#include "text/internal/unit_scan.h"

namespace vq {

std::vector<KeyedPiece> SplitKeyedText(std::string_view text, char separator, char keyMark) {
  std::vector<KeyedPiece> pieces;
  if (text.empty()) return pieces;
  // An upper bound, since separator bytes inside double-byte units are counted too, so push_back
  // never reallocates.
  pieces.reserve(1 + static_cast<std::size_t>(std::count(text.begin(), text.end(), separator)));
  std::size_t start = 0;
  std::size_t keyEnd = std::string_view::npos;
  const auto add = [&](std::size_t end) {
    const std::string_view piece = text.substr(start, end - start);
    // Without a key mark keyEnd is npos, so min picks end and the key is the whole piece.
    pieces.push_back({piece, piece.substr(0, std::min(keyEnd, end) - start)});
  };
  detail::ForEachUnitMark(text, separator, keyMark, [&](std::size_t at) {
    if (text[at] == keyMark) {
      // Only the first mark counts: "a=b=c" has the key "a".
      keyEnd = std::min(keyEnd, at);
      return;
    }
    add(at);
    start = at + 1;
    keyEnd = std::string_view::npos;
  });
  if (start < text.size()) add(text.size());
  return pieces;
}

}  // namespace vq
