// SPDX-License-Identifier: MIT
#pragma once
// A plain byte search, for texts that are not stepped as GBK units (UTF-8 never hides an ASCII
// byte inside a character, so a match may start at any byte).
#include <cstddef>
#include <string_view>

namespace vq {

// Offset of the first occurrence of sought in text starting at or after offset from, with A-Z
// folded to a-z on both sides when ignoreCase; std::string_view::npos when there is none. An
// empty sought text is found at from when from <= text.size().
std::size_t FindBytes(std::string_view text, std::string_view sought, std::size_t from,
                      bool ignoreCase);

}  // namespace vq
