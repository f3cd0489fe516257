// SPDX-License-Identifier: MIT
#include "tests/reference/page_reference.h"

#include <cstdint>

namespace vq::reference {

namespace {

// Decodes the character at text[p]; its length, or 0 when it is not well-formed.
std::size_t DecodeOne(std::string_view text, std::size_t p) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(p);
  std::size_t length = 0;
  std::uint32_t value = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    value = lead & 0x07;
  } else {
    return 0;
  }
  // Checked before the continuation bytes are read, so a character cut off by the end of the text
  // is refused, not read past.
  if (p + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(p + i) & 0xC0) != 0x80) return 0;
    value = (value << 6) | (byte(p + i) & 0x3F);
  }
  // Indexed by length. The bytes C0 80 decode to 0, below the 0x80 that two bytes must reach, so
  // they are refused as an overlong form.
  constexpr std::uint32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kShortest[length]) return 0;
  if (value >= 0xD800 && value <= 0xDFFF) return 0;
  if (value > 0x10FFFF) return 0;
  return length;
}

}  // namespace

PageText ReadPageText(std::string_view body) {
  std::size_t end = 0;
  while (end < body.size() && body[end] != '\0') ++end;
  const std::string_view text = body.substr(0, end);
  bool nonAscii = false;
  for (std::size_t p = 0; p < text.size();) {
    if (static_cast<unsigned char>(text[p]) < 0x80) {
      ++p;
      continue;
    }
    const std::size_t length = DecodeOne(text, p);
    // One malformed character settles it for the whole page, even after well-formed ones; the text
    // itself is still returned.
    if (length == 0) return {text, false};
    nonAscii = true;
    p += length;
  }
  return {text, nonAscii};
}

std::size_t FindBytes(std::string_view text, std::string_view sought, std::size_t from,
                      bool ignoreCase) {
  const auto fold = [&](char c) {
    return (ignoreCase && c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
  };
  // Adding on the left avoids text.size() - sought.size(), which would wrap when sought is longer.
  // An empty sought matches at from, as long as from is not beyond the end.
  for (std::size_t p = from; p + sought.size() <= text.size(); ++p) {
    std::size_t i = 0;
    while (i < sought.size() && fold(text[p + i]) == fold(sought[i])) ++i;
    if (i == sought.size()) return p;
  }
  return std::string_view::npos;
}

}  // namespace vq::reference
