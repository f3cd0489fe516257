// SPDX-License-Identifier: MIT
#pragma once
// The one rule by which every converter marks bad UTF-8 input: one "?" per maximal ill-formed
// subpart, the Unicode practice for replacement. A maximal subpart is the longest start of a
// well-formed sequence that the text holds, or else its first byte alone, so a character cut
// short is one "?" and a byte that can start nothing is one "?" of its own.
#include <cstddef>
#include <string_view>

namespace vq::detail {

struct Utf8Unit {
  std::size_t length;  // at least 1
  bool wellFormed;
};

// The unit at the start of rest (non-empty): a whole character, or one maximal ill-formed
// subpart.
inline Utf8Unit ReadUtf8Unit(std::string_view rest) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(rest[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {1, true};
  // The range of the second byte rules out overlong forms, surrogates and values past U+10FFFF.
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {1, false};
  }
  std::size_t taken = 1;
  for (; taken < length && taken < rest.size(); ++taken) {
    const unsigned char next = byte(taken);
    const bool fits = taken == 1 ? next >= low && next <= high : (next & 0xC0) == 0x80;
    if (!fits) break;
  }
  return {taken, taken == length};
}

inline std::size_t Utf8UnitLength(std::string_view rest) { return ReadUtf8Unit(rest).length; }

// utf8 converted by convertRun one longest well-formed run at a time, with one "?" in Text for
// each maximal ill-formed subpart between the runs; convertRun never sees ill-formed input.
template <typename Text, typename ConvertRun>
Text ConvertUtf8Runs(std::string_view utf8, ConvertRun convertRun) {
  Text out;
  while (!utf8.empty()) {
    std::size_t run = 0;
    Utf8Unit unit{0, true};
    while (run < utf8.size() && (unit = ReadUtf8Unit(utf8.substr(run))).wellFormed) {
      run += unit.length;
    }
    if (run > 0) out += convertRun(utf8.substr(0, run));
    utf8.remove_prefix(run);
    if (utf8.empty()) break;
    out += static_cast<typename Text::value_type>('?');
    utf8.remove_prefix(unit.length);
  }
  return out;
}

}  // namespace vq::detail
