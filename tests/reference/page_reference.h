// SPDX-License-Identifier: MIT
#pragma once
// Literal versions of the page-reading steps: one byte or one character per loop turn.
#include <cstddef>
#include <string_view>

namespace vq::reference {

// The body up to its first zero byte, and whether that text is valid UTF-8 (every character
// decoded to a scalar value in its shortest form) holding at least one non-ASCII character.
struct PageText {
  std::string_view text;
  bool utf8;
};
PageText ReadPageText(std::string_view body);

// First offset at or after from at which sought matches byte for byte (A-Z folded when
// ignoreCase), or npos.
std::size_t FindBytes(std::string_view text, std::string_view sought, std::size_t from,
                      bool ignoreCase);

}  // namespace vq::reference
