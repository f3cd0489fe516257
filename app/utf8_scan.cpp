// SPDX-License-Identifier: MIT
#include "app/utf8_scan.h"

#include <algorithm>
#include <cstdint>

#include "app/utf8_unit.h"
#include "text/search_width.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define VQ_UTF8_SSE2 1
#endif

namespace vq::detail {

Utf8Scan StartUtf8Scan() {
  Utf8Scan scan;
  scan.vectors = CurrentSearchWidth() == SearchWidth::k32;
  return scan;
}

namespace {

// From p (a character start) one character at a time until stop, the first zero byte, the end of
// the body or something ill-formed; p is left on a character start.
void ReadCharacters(const unsigned char* d, std::size_t n, std::size_t& p, std::size_t stop,
                    Utf8Scan& scan) {
  for (; p < stop && p < n; ++p) {
    if (d[p] == 0) {
      scan.end = p;
      return;
    }
    if (d[p] < 0x80) continue;
    const Utf8Unit unit =
        ReadUtf8Unit(std::string_view(reinterpret_cast<const char*>(d) + p, n - p));
    scan.multiByte = true;
    if (!unit.wellFormed) {
      scan.illFormed = true;
      return;
    }
    p += unit.length - 1;
  }
  if (p == n) scan.end = n;
}

#ifdef VQ_UTF8_SSE2
// Whether a byte that rules out its follower's full range (E0, ED, F0, F4) or is never valid
// (C0, C1, F5..FF) is in the block; those blocks are read one character at a time.
bool HasRareLead(__m128i block) {
  const __m128i rare =
      _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(_mm_and_si128(block, _mm_set1_epi8(-2)),
                                               _mm_set1_epi8(static_cast<char>(0xC0))),
                                _mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(0xE0)))),
                   _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(0xED))),
                                _mm_cmpgt_epi8(block, _mm_set1_epi8(-17))));  // F0..FF, 00..7F
  return _mm_movemask_epi8(_mm_and_si128(rare, block)) != 0;  // only bytes >= 0x80 count
}
#endif

// 16 bytes at a time where SSE2 is there. A plain ASCII block is skipped whole. Otherwise the
// bytes that need a continuation byte before them (one after each lead, two after E0..FF, three
// after F0..FF) must be exactly the continuation bytes; pending carries that need into the next
// block. A block that this cannot settle is read one character at a time, and the blocks go on
// after it.
void ReadUtf8Plain(std::string_view body, std::size_t upTo, Utf8Scan& scan) {
  const auto* d = reinterpret_cast<const unsigned char*>(body.data());
  const std::size_t n = body.size();
  std::size_t p = scan.at;
#ifdef VQ_UTF8_SSE2
  const __m128i zero = _mm_setzero_si128();
  while (p < upTo && n - p >= 16) {
    std::uint32_t pending = 0;
    for (; n - p >= 16 && (p < upTo || pending != 0); p += 16) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + p));
      if (_mm_movemask_epi8(_mm_cmpeq_epi8(block, zero)) != 0) break;
      const auto high = static_cast<std::uint32_t>(_mm_movemask_epi8(block));
      if (high == 0) {
        if (pending != 0) break;
        continue;
      }
      if (HasRareLead(block)) break;
      const auto atLeast = [&](int signedByte) {
        const __m128i bound = _mm_set1_epi8(static_cast<char>(signedByte));
        return high & static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpgt_epi8(block, bound)));
      };
      const std::uint32_t leads = atLeast(-65);  // C0..FF
      const std::uint32_t needed =
          (leads << 1) | (atLeast(-33) << 2) | (atLeast(-17) << 3) | pending;
      if ((needed & 0xFFFF) != (high & ~leads)) break;
      pending = needed >> 16;
      scan.multiByte = true;
    }
    if (pending != 0) {
      // Back to the start of the character that the last whole block left open.
      while ((d[p - 1] & 0xC0) == 0x80) --p;
      --p;
    }
    if (p >= upTo || n - p < 16) break;
    ReadCharacters(d, n, p, p + 16, scan);
    if (scan.end != kTextOpen || scan.illFormed) {
      scan.at = p;
      return;
    }
  }
#endif
  ReadCharacters(d, n, p, std::max(upTo, p), scan);
  scan.at = p;
}

}  // namespace

void ReadUtf8(std::string_view body, std::size_t upTo, Utf8Scan& scan) {
  if (scan.end != kTextOpen) return;
  if (scan.vectors) {
    ReadUtf8Avx2(reinterpret_cast<const unsigned char*>(body.data()), body.size(), upTo, scan);
  } else {
    ReadUtf8Plain(body, upTo, scan);
  }
}

}  // namespace vq::detail
