// SPDX-License-Identifier: MIT
#include <bit>
#include <cstring>

#include "text/text_ops.h"
#include "text/internal/text_units.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define VQ_TEXT_SSE2 1
#endif

namespace vq {

namespace {

// Bytes of the space unit at p (0x20 or the full-width space 0xA1 0xA1), or 0 for any other unit.
std::size_t SpaceUnitAt(std::string_view text, std::size_t p) {
  if (text[p] == ' ') return 1;
  if (text[p] == '\xA1' && p + 1 < text.size() && text[p + 1] == '\xA1') return 2;
  return 0;
}

// Offset of the first byte at or after p that is 0x20 or a lead byte, or n when there is none.
std::size_t NextSpaceOrLead(const char* text, std::size_t p, std::size_t n) {
#ifdef VQ_TEXT_SSE2
  const __m128i space = _mm_set1_epi8(' ');
  for (; n - p >= 16; p += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + p));
    // A lead byte has its top bit set; a blank compares to all ones.
    const auto mask =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(bytes, _mm_cmpeq_epi8(bytes, space))));
    if (mask != 0) return p + static_cast<std::size_t>(std::countr_zero(mask));
  }
#endif
  while (p < n && text[p] != ' ' && !detail::IsLeadByte(text[p])) ++p;
  return p;
}

// RemoveSpaces of the n bytes at text, written to out, which may be text itself: the kept
// runs move down with memmove and never overtake the walk. Returns the bytes written.
std::size_t RemoveSpacesInto(const char* text, std::size_t n, char* out) {
  std::size_t written = 0;
  std::size_t run = 0;  // start of the run of kept units not yet written
  const auto flush = [&](std::size_t end) {
    if (end > run) std::memmove(out + written, text + run, end - run);
    written += end - run;
  };
  for (std::size_t p = 0;;) {
    p = NextSpaceOrLead(text, p, n);
    if (p == n) {
      flush(n);
      break;
    }
    if (text[p] == ' ') {
      flush(p);
      run = ++p;
    } else if (p + 1 == n) {  // an incomplete unit ends the walk and is dropped
      flush(p);
      break;
    } else if (text[p] == '\xA1' && text[p + 1] == '\xA1') {
      flush(p);
      run = p += 2;
    } else {
      p += 2;  // a double-byte unit stays in the run
    }
  }
  return written;
}

}  // namespace

TextValue TrimSpaces(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::size_t space = SpaceUnitAt(text, begin);
    if (space == 0) break;
    begin += space;
  }
  // end is where the result stops: the start of a trailing run of spaces, or before an
  // incomplete unit (spaces in front of that one stay).
  std::size_t end = begin;
  std::size_t p = begin;
  while (p < text.size()) {
    if (detail::IsIncompleteUnit(text, p)) break;
    const std::size_t space = SpaceUnitAt(text, p);
    if (space != 0) {
      p += space;
      continue;
    }
    p += detail::UnitSize(text, p);
    end = p;
  }
  if (p < text.size()) end = p;  // stopped at an incomplete unit
  return TextValue(text.substr(begin, end - begin));
}

TextValue RemoveSpaces(std::string_view text) {
  TextValue result(text.size(), '\0');
  result.resize(RemoveSpacesInto(text.data(), text.size(), result.data()));
  return result;
}

void RemoveSpacesInPlace(TextValue& text) {
  text.resize(RemoveSpacesInto(text.data(), text.size(), text.data()));
}

}  // namespace vq
