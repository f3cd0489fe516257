// SPDX-License-Identifier: MIT
#pragma once
// Lists of keyed pieces such as "k=v;k2=v2", taken apart in one pass without copies.
#include <string_view>
#include <vector>

namespace vq {

// piece and key view into the text that was split, which must outlive them.
struct KeyedPiece {
  std::string_view piece;
  std::string_view key;
};

// The pieces that SplitText gives at the one-byte separator (empty pieces included, none after
// a separator at the very end), each with its key: the piece up to its first unit that is
// keyMark, or the whole piece when it has none. Nothing is trimmed. separator and keyMark are
// two different ASCII bytes; the second byte of a double-byte unit never counts as either.
std::vector<KeyedPiece> SplitKeyedText(std::string_view text, char separator, char keyMark);

}  // namespace vq
