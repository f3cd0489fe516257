// SPDX-License-Identifier: MIT
#include "app/cli/text_columns.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace vq::cli {
namespace {

// Measures UTF-8 text in terminal columns and breaks it into lines. Decode steps through the bytes
// one code point at a time, and Width gives each 0, 1 or 2 columns; DisplayWidth and FitColumns
// are built on these two alone. For wrapping, Units first cuts a paragraph into pieces that must
// stay whole, and WrapParagraph places them one by one, so the rules on where a break may fall all
// live in Units. Decode reads the first byte unchecked and needs non-empty text.
struct CodePoint {
  char32_t value;
  std::size_t length;  // bytes
};

// One code point of UTF-8 at the front of text; a byte that starts none counts as one.
CodePoint Decode(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = lead < 0x80       ? 1
                       : lead >> 5 == 6  ? 2
                       : lead >> 4 == 14 ? 3
                       : lead >> 3 == 30 ? 4
                                         : 1;
  // A sequence cut off by the end of the text is taken as a single byte, so nothing past the end
  // is read.
  if (length > text.size()) length = 1;
  // The mask drops the length bits of the lead byte. For E4 B8 AD it is 0x0F, leaving 4; the two
  // following bytes then give 0x4E2D.
  char32_t value = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    // Only the lead byte is consumed, so decoding picks up again at the very next byte.
    if ((byte(i) & 0xC0) != 0x80) return {lead, 1};
    value = value << 6 | (byte(i) & 0x3F);
  }
  return {value, length};
}

bool IsWide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) ||
         (c >= 0x3041 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) ||
         (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
         (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

bool IsZeroWidth(char32_t c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x200B && c <= 0x200F) || c == 0xFEFF;
}

std::size_t Width(char32_t c) { return IsZeroWidth(c) ? 0 : IsWide(c) ? 2 : 1; }

// No line starts with these...
bool IsClosing(char32_t c) {
  constexpr std::u32string_view kClosing = U"，。、；：？！）》」』”’】〉…,.;:!?)]";
  return kClosing.find(c) != std::u32string_view::npos;
}
// ...and none ends with these.
bool IsOpening(char32_t c) {
  constexpr std::u32string_view kOpening = U"（《「『“‘【〈";
  return kOpening.find(c) != std::u32string_view::npos;
}

// A piece that no line break splits, and whether a blank stood before it.
struct Unit {
  std::string text;
  std::size_t width = 0;
  bool blankBefore = false;
};

std::vector<Unit> Units(std::string_view text) {
  std::vector<Unit> units;
  bool blank = false;
  bool lastWide = false;
  bool lastOpening = false;
  bool open = false;  // the last unit can still grow
  for (std::size_t i = 0; i < text.size();) {
    const CodePoint cp = Decode(text.substr(i));
    const std::string_view bytes = text.substr(i, cp.length);
    i += cp.length;
    if (cp.value == ' ') {
      blank = true;
      open = false;
      continue;
    }
    const bool wide = IsWide(cp.value);
    // A break may come between two wide characters, or between a wide one and a word.
    const bool joins =
        open && !blank &&
        (lastOpening || IsClosing(cp.value) || IsZeroWidth(cp.value) || (!wide && !lastWide));
    if (!joins) {
      // Leading blanks are dropped, and a run of blanks counts as one.
      units.push_back(Unit{{}, 0, blank && !units.empty()});
      blank = false;
    }
    units.back().text += bytes;
    units.back().width += Width(cp.value);
    open = true;
    // A zero-width mark leaves these flags alone, so a character after an opening bracket and a
    // mark still stays with the bracket.
    if (!IsZeroWidth(cp.value)) {
      lastWide = wide;
      lastOpening = IsOpening(cp.value);
    }
  }
  return units;
}

}  // namespace

std::size_t DisplayWidth(std::string_view utf8) {
  std::size_t width = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const CodePoint cp = Decode(utf8.substr(i));
    width += Width(cp.value);
    i += cp.length;
  }
  return width;
}

std::string_view FitColumns(std::string_view utf8, std::size_t width) {
  std::size_t used = 0;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const CodePoint cp = Decode(utf8.substr(i));
    // With width 3, "ab中" gives "ab", since 2 + 2 is over. Zero-width marks after the last fitting
    // character are still taken.
    if (used + Width(cp.value) > width) break;
    used += Width(cp.value);
    i += cp.length;
  }
  return utf8.substr(0, i);
}

std::string WrapParagraph(std::string_view utf8, std::size_t width, std::size_t indent,
                          std::size_t startColumn) {
  std::string out;
  std::size_t column = startColumn;
  bool lineEmpty = true;
  for (const Unit& unit : Units(utf8)) {
    const std::size_t blank = unit.blankBefore && !lineEmpty ? 1 : 0;
    // An empty line takes its unit whatever the width; otherwise a word that is too wide would
    // leave an empty line before it. A break also replaces the blank.
    if (!lineEmpty && column + blank + unit.width > width) {
      out += '\n';
      out.append(indent, ' ');
      column = indent;
      lineEmpty = true;
    } else if (blank != 0) {
      out += ' ';
      ++column;
    }
    out += unit.text;
    column += unit.width;
    lineEmpty = false;
  }
  return out + '\n';
}

std::string WrapText(std::string_view utf8, std::size_t width) {
  std::string out;
  while (!utf8.empty()) {
    // Without a line feed, find returns npos and the rest of the text is the line; the clamp below
    // then keeps end + 1 within the text.
    const std::size_t end = std::min(utf8.find('\n'), utf8.size());
    const std::string_view line = utf8.substr(0, end);
    utf8.remove_prefix(std::min(utf8.size(), end + 1));
    if (line.empty() || line.front() == ' ') {
      out += line;
      out += '\n';
    } else {
      out += WrapParagraph(line, width, 0, 0);
    }
  }
  return out;
}

}  // namespace vq::cli
