// SPDX-License-Identifier: MIT
#pragma once
// Text laid out in a terminal's columns: how wide text shows (a Chinese character takes two
// columns) and paragraphs broken into lines that fit.
#include <cstddef>
#include <string>
#include <string_view>

namespace vq::cli {

// Columns the UTF-8 text takes on a terminal.
std::size_t DisplayWidth(std::string_view utf8);

// The longest start of the UTF-8 text that takes at most width columns; a character is never
// split.
std::string_view FitColumns(std::string_view utf8, std::size_t width);

// The paragraph as lines of at most width columns, each ended by a line feed: the first goes on
// a line already filled to startColumn (by the caller), the others start after indent blanks.
// Lines break at blanks, and between Chinese characters except before closing and after
// opening punctuation. A word wider than a line stands alone on its line.
std::string WrapParagraph(std::string_view utf8, std::size_t width, std::size_t indent,
                          std::size_t startColumn);

// Each line of the text wrapped so; a line that starts with a blank is kept as it is (a table).
std::string WrapText(std::string_view utf8, std::size_t width);

}  // namespace vq::cli
