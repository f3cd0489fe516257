// SPDX-License-Identifier: MIT
#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>

#include "text/byte_find.h"
#include "text/internal/byte_match.h"
#include "text/search_width.h"
#include "text/internal/text_units.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define VQ_TEXT_SSE2 1
#endif

namespace vq::detail {

namespace {

bool IsLetter(unsigned char byte) { return AsciiLower(byte) >= 'a' && AsciiLower(byte) <= 'z'; }

Pattern MakePattern(std::string_view sought, bool ignoreCase) {
  Pattern pattern{};
  pattern.bytes = reinterpret_cast<const unsigned char*>(sought.data());
  pattern.length = sought.size();
  pattern.ignoreCase = ignoreCase;
  pattern.first = pattern.bytes[0];
  pattern.last = pattern.bytes[pattern.length - 1];
  if (ignoreCase) {
    if (IsLetter(pattern.first)) {
      pattern.first = AsciiLower(pattern.first);
      pattern.firstMask = 0x20;
    }
    if (IsLetter(pattern.last)) {
      pattern.last = AsciiLower(pattern.last);
      pattern.lastMask = 0x20;
    }
  }
  return pattern;
}

#ifdef VQ_TEXT_SSE2
// Whether 16 bytes agree with A-Z folded to a-z on both sides; bytes of 0x80 and above are
// negative to the signed compares, so they are never folded.
bool FoldedEqual16(const unsigned char* a, const unsigned char* b) {
  const auto fold = [](__m128i bytes) {
    const __m128i capital = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('A' - 1)),
                                          _mm_cmplt_epi8(bytes, _mm_set1_epi8('Z' + 1)));
    return _mm_or_si128(bytes, _mm_and_si128(capital, _mm_set1_epi8(0x20)));
  };
  const __m128i x = fold(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a)));
  const __m128i y = fold(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b)));
  return _mm_movemask_epi8(_mm_cmpeq_epi8(x, y)) == 0xFFFF;
}
#endif

}  // namespace

bool Verify(const unsigned char* at, const Pattern& pattern) {
  if (!pattern.ignoreCase) return std::memcmp(at, pattern.bytes, pattern.length) == 0;
#ifdef VQ_TEXT_SSE2
  // Near-matches of a long sought text would otherwise cost a byte loop each; the last block
  // overlaps the one before it.
  if (pattern.length >= 16) {
    for (std::size_t i = 0; i + 16 < pattern.length; i += 16) {
      if (!FoldedEqual16(at + i, pattern.bytes + i)) return false;
    }
    return FoldedEqual16(at + pattern.length - 16, pattern.bytes + pattern.length - 16);
  }
#endif
  for (std::size_t i = 0; i < pattern.length; ++i) {
    if (AsciiLower(at[i]) != AsciiLower(pattern.bytes[i])) return false;
  }
  return true;
}

namespace {

bool IsCandidate(const unsigned char* at, const Pattern& pattern) {
  return (at[0] | pattern.firstMask) == pattern.first &&
         (at[pattern.length - 1] | pattern.lastMask) == pattern.last && Verify(at, pattern);
}

// The first p in [from, limit - length] at which the sought text matches at any alignment,
// or kNotFound.
std::size_t NextMatch(const unsigned char* text, std::size_t from, std::size_t limit,
                      const Pattern& pattern) {
  std::size_t p = from;
  const std::size_t lastOffset = pattern.length - 1;
  if (CurrentSearchWidth() == SearchWidth::k32) {
    const std::size_t found = NextMatchAvx2(text, p, limit, pattern);
    if (found != kNotFound) return found;
  }
#ifdef VQ_TEXT_SSE2
  const __m128i first = _mm_set1_epi8(static_cast<char>(pattern.first));
  const __m128i firstMask = _mm_set1_epi8(static_cast<char>(pattern.firstMask));
  const __m128i last = _mm_set1_epi8(static_cast<char>(pattern.last));
  const __m128i lastMask = _mm_set1_epi8(static_cast<char>(pattern.lastMask));
  const auto candidates = [&](std::size_t at) {
    const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
    const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + lastOffset));
    return _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(head, firstMask), first),
                         _mm_cmpeq_epi8(_mm_or_si128(tail, lastMask), last));
  };
  const auto check = [&](std::size_t at, unsigned mask) -> std::size_t {
    for (; mask != 0; mask &= mask - 1) {
      const std::size_t c = at + static_cast<std::size_t>(std::countr_zero(mask));
      if (Verify(text + c, pattern)) return c;
    }
    return kNotFound;
  };
  // Blocks of 32 candidate positions, each of which has the whole sought text before limit.
  for (; limit - p >= 32 + lastOffset; p += 32) {
    const __m128i low = candidates(p);
    const __m128i high = candidates(p + 16);
    if (_mm_movemask_epi8(_mm_or_si128(low, high)) == 0) continue;
    std::size_t found = check(p, static_cast<unsigned>(_mm_movemask_epi8(low)));
    if (found == kNotFound) found = check(p + 16, static_cast<unsigned>(_mm_movemask_epi8(high)));
    if (found != kNotFound) return found;
  }
#endif
  for (; limit - p >= pattern.length; ++p) {
    if (IsCandidate(text + p, pattern)) return p;
  }
  return kNotFound;
}

}  // namespace

namespace {

// -1 until the processor has been asked; then the widest form in use.
std::atomic<int> searchWidth{-1};
std::atomic<std::size_t> searchRun{kSearchRun};

int WidestAvailable() {
  return static_cast<int>(HasAvx2Search() ? SearchWidth::k32 : SearchWidth::k16);
}

}  // namespace

SearchWidth CurrentSearchWidth() {
  int width = searchWidth.load(std::memory_order_relaxed);
  if (width < 0) {
    // Threads that race here all store the same answer.
    width = WidestAvailable();
    searchWidth.store(width, std::memory_order_relaxed);
  }
  return static_cast<SearchWidth>(width);
}

std::size_t CurrentSearchRun() { return searchRun.load(std::memory_order_relaxed); }

void UseSearchForm(SearchWidth widest, std::size_t run) {
  searchWidth.store(std::min(static_cast<int>(widest), WidestAvailable()),
                    std::memory_order_relaxed);
  searchRun.store(run, std::memory_order_relaxed);
}

bool IsUnitStartFrom(std::string_view text, std::size_t from, std::size_t p) {
  // Bytes below 0x80 end any unit, so only the high-byte run just before p matters: it began
  // at a unit start and pairs up from there.
  std::size_t run = p;
  while (run > from && IsLeadByte(text[run - 1])) --run;
  return (p - run) % 2 == 0;
}

std::size_t FindUnitMatch(std::string_view text, std::string_view sought, std::size_t from,
                          std::size_t limit, bool ignoreCase) {
  if (from > limit || limit - from < sought.size()) return kNotFound;
  const Pattern pattern = MakePattern(sought, ignoreCase);
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  // The scan finds matches at any byte; each is then checked for lying on a unit start.
  // known is a unit start at or before the scan, so the check never looks back past it and
  // the whole search stays linear.
  std::size_t known = from;
  for (std::size_t scan = from;;) {
    const std::size_t c = NextMatch(bytes, scan, limit, pattern);
    if (c == kNotFound) return kNotFound;
    if (IsUnitStartFrom(text, known, c)) {
      // The walk stops at an incomplete unit instead of matching there.
      return IsIncompleteUnit(text, c) ? kNotFound : c;
    }
    known = c + 1;  // c is a second byte, so a unit starts after it
    scan = c + 1;
  }
}

}  // namespace vq::detail

namespace vq {

std::size_t FindBytes(std::string_view text, std::string_view sought, std::size_t from,
                      bool ignoreCase) {
  if (from > text.size() || text.size() - from < sought.size()) return std::string_view::npos;
  if (sought.empty()) return from;
  const std::size_t p = detail::NextMatch(reinterpret_cast<const unsigned char*>(text.data()), from,
                                          text.size(), detail::MakePattern(sought, ignoreCase));
  return p == detail::kNotFound ? std::string_view::npos : p;
}

}  // namespace vq
