// SPDX-License-Identifier: MIT
#pragma once
// A forward walk over the units of a text that stops only at given ASCII bytes, 16 bytes at a
// time where SSE2 is there. For routines that take a text apart at a few marker bytes.
#include <bit>
#include <cstddef>
#include <string_view>

#include "text/internal/text_units.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define VQ_UNIT_SCAN_SSE2 1
#endif

namespace vq::detail {

// Calls on(offset) for each unit start, in order, whose byte is first or second (both below
// 0x80). The second byte of a double-byte unit is never reported; an incomplete unit at the
// end is skipped.
template <typename OnMark>
void ForEachUnitMark(std::string_view text, char first, char second, OnMark&& on) {
  const char* const bytes = text.data();
  const std::size_t n = text.size();
  std::size_t p = 0;
#ifdef VQ_UNIT_SCAN_SSE2
  const __m128i firstBytes = _mm_set1_epi8(first);
  const __m128i secondBytes = _mm_set1_epi8(second);
  while (p + 16 <= n) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + p));
    // Lead bytes have their top bit set; the two marks compare to all ones.
    auto mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(block, _mm_or_si128(_mm_cmpeq_epi8(block, firstBytes),
                                                           _mm_cmpeq_epi8(block, secondBytes)))));
    std::size_t next = p + 16;
    while (mask != 0) {
      const auto bit = static_cast<unsigned>(std::countr_zero(mask));
      mask &= mask - 1;
      if (IsLeadByte(bytes[p + bit])) {
        if (bit == 15) {
          next = p + 17;  // its second byte opens the next block
          break;
        }
        mask &= ~(1u << (bit + 1));  // its second byte is no unit start
        continue;
      }
      on(p + bit);
    }
    p = next;
  }
#endif
  while (p < n) {
    if (IsLeadByte(bytes[p])) {
      p += 2;
      continue;
    }
    if (bytes[p] == first || bytes[p] == second) on(p);
    ++p;
  }
}

}  // namespace vq::detail
