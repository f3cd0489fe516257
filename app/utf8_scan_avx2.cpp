// SPDX-License-Identifier: MIT
// The 64-byte form of the UTF-8 reading. Each byte is classified by the byte before it (its high
// and low half) and its own high half, through three 16-entry tables: the three looked-up sets
// of possible faults have a fault in common exactly where the pair is ill-formed. Whether a
// continuation byte may follow another depends on the bytes two and three back. Only this file's
// own functions carry the AVX2 target.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "app/utf8_scan.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VQ_UTF8_AVX2 1
#endif

namespace vq::detail {

#ifdef VQ_UTF8_AVX2

namespace {

// How far ahead of the reading the page is fetched: about one of the pieces the page is
// searched in, so that the search of the next one finds it in the cache.
constexpr std::size_t kAhead = std::size_t{64} << 10;

enum : unsigned char {
  kTooShort = 1 << 0,   // a lead byte not followed by a continuation byte
  kTooLong = 1 << 1,    // a continuation byte after an ASCII one
  kOverlong3 = 1 << 2,  // E0 80..9F
  kTooLarge = 1 << 3,   // F4 90..BF, F5..FF 90..BF
  kSurrogate = 1 << 4,  // ED A0..BF
  kOverlong2 = 1 << 5,  // C0, C1
  kOverlong4 = 1 << 6,  // F0 80..8F, and F5..FF 80..8F
  kTwoConts = 1 << 7,   // two continuation bytes: an error unless a third or fourth byte
};

constexpr char Bits(unsigned bits) { return static_cast<char>(bits); }

// Each 16-entry table twice, once for each 16-byte lane.
#define VQ_TABLE(...) _mm256_setr_epi8(__VA_ARGS__, __VA_ARGS__)

// Nonzero at each byte of cur that makes an ill-formed pair with the byte before it, or that is or
// is not a continuation byte against what the bytes two and three back ask for; prevK holds the
// 32 bytes K places before cur's.
__attribute__((target("avx2"), always_inline)) inline __m256i Errors(__m256i cur, __m256i prev1,
                                                                     __m256i prev2, __m256i prev3) {
  constexpr unsigned kCarry = kTooShort | kTooLong | kTwoConts;
  const __m256i byte1High = VQ_TABLE(
      kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong,
      Bits(kTwoConts), Bits(kTwoConts), Bits(kTwoConts), Bits(kTwoConts), kTooShort | kOverlong2,
      kTooShort, kTooShort | kOverlong3 | kSurrogate, kTooShort | kTooLarge | kOverlong4);
  const __m256i byte1Low = VQ_TABLE(
      Bits(kCarry | kOverlong3 | kOverlong2 | kOverlong4), Bits(kCarry | kOverlong2), Bits(kCarry),
      Bits(kCarry), Bits(kCarry | kTooLarge), Bits(kCarry | kTooLarge | kOverlong4),
      Bits(kCarry | kTooLarge | kOverlong4), Bits(kCarry | kTooLarge | kOverlong4),
      Bits(kCarry | kTooLarge | kOverlong4), Bits(kCarry | kTooLarge | kOverlong4),
      Bits(kCarry | kTooLarge | kOverlong4), Bits(kCarry | kTooLarge | kOverlong4),
      Bits(kCarry | kTooLarge | kOverlong4), Bits(kCarry | kTooLarge | kOverlong4 | kSurrogate),
      Bits(kCarry | kTooLarge | kOverlong4), Bits(kCarry | kTooLarge | kOverlong4));
  constexpr char kAsciiOrLead = Bits(kTooShort | kOverlong2);
  const __m256i byte2High = VQ_TABLE(
      kAsciiOrLead, kAsciiOrLead, kAsciiOrLead, kAsciiOrLead, kAsciiOrLead, kAsciiOrLead,
      kAsciiOrLead, kAsciiOrLead, Bits(kTooLong | kTwoConts | kOverlong3 | kOverlong4 | kOverlong2),
      Bits(kTooLong | kTwoConts | kOverlong3 | kTooLarge | kOverlong2),
      Bits(kTooLong | kTwoConts | kSurrogate | kTooLarge | kOverlong2),
      Bits(kTooLong | kTwoConts | kSurrogate | kTooLarge | kOverlong2), kAsciiOrLead, kAsciiOrLead,
      kAsciiOrLead, kAsciiOrLead);
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  const __m256i pairFaults = _mm256_and_si256(
      _mm256_and_si256(
          _mm256_shuffle_epi8(byte1High, _mm256_and_si256(_mm256_srli_epi16(prev1, 4), nibble)),
          _mm256_shuffle_epi8(byte1Low, _mm256_and_si256(prev1, nibble))),
      _mm256_shuffle_epi8(byte2High, _mm256_and_si256(_mm256_srli_epi16(cur, 4), nibble)));
  const __m256i third = _mm256_subs_epu8(prev2, _mm256_set1_epi8(0xE0 - 0x80));
  const __m256i fourth = _mm256_subs_epu8(prev3, _mm256_set1_epi8(0xF0 - 0x80));
  const __m256i must23 =
      _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8(static_cast<char>(0x80)));
  return _mm256_xor_si256(pairFaults, must23);
}
#undef VQ_TABLE

// The same, the bytes before cur taken from prev, the 32 bytes before it in a register.
__attribute__((target("avx2"), always_inline)) inline __m256i Errors(__m256i cur, __m256i prev) {
  const __m256i joined = _mm256_permute2x128_si256(prev, cur, 0x21);
  return Errors(cur, _mm256_alignr_epi8(cur, joined, 15), _mm256_alignr_epi8(cur, joined, 14),
                _mm256_alignr_epi8(cur, joined, 13));
}

// The same for the 32 bytes at p, with at least 3 readable bytes before them: the bytes before
// each are loaded again, from the cache, which costs less than moving them across lanes.
__attribute__((target("avx2"), always_inline)) inline __m256i ErrorsAt(const unsigned char* p,
                                                                       __m256i cur) {
  return Errors(cur, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p - 1)),
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p - 2)),
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p - 3)));
}

// Nonzero where a sequence that the last bytes of prev open goes on past it.
__attribute__((target("avx2"), always_inline)) inline __m256i Open(__m256i prev) {
  const __m256i most = _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                        -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                        Bits(0xF0 - 1), Bits(0xE0 - 1), Bits(0xC0 - 1));
  return _mm256_subs_epu8(prev, most);
}

}  // namespace

__attribute__((target("avx2"))) void ReadUtf8Avx2(const unsigned char* d, std::size_t n,
                                                  std::size_t upTo, Utf8Scan& s) {
  std::size_t at = s.at;
  __m256i prev;
  if (at >= 32) {
    prev = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + at - 32));
  } else {
    alignas(32) unsigned char before[32] = {};
    std::memcpy(before + 32 - at, d, at);
    prev = _mm256_load_si256(reinterpret_cast<const __m256i*>(before));
  }
  const __m256i zero = _mm256_setzero_si256();
  __m256i errors = zero;
  __m256i high = zero;
  // What the last block left open, an error if an ASCII block follows.
  __m256i open = Open(prev);
  // Whole blocks end before this; the loops make no call, so the vectors stay in registers.
  const std::size_t blocksEnd = n < 64 ? 0 : std::min(upTo, n - 63);
  for (;;) {
    // A run of ASCII blocks, each tested for ASCII and for a zero byte at once; it ends at the
    // first other block (left in a and b) or where the reading stops.
    const std::size_t run = at;
    bool other = false;
    __m256i a = zero;
    __m256i b = zero;
    for (; at < blocksEnd; at += 64) {
      // The next stretch comes in from memory while this one is worked on; prefetching never
      // faults, so the address may lie past the body.
      _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<std::uintptr_t>(d) + at + kAhead),
                   _MM_HINT_T1);
      a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + at));
      b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + at + 32));
      const __m256i zeros = _mm256_cmpeq_epi8(_mm256_min_epu8(a, b), zero);
      if (_mm256_movemask_epi8(_mm256_or_si256(_mm256_or_si256(a, b), zeros)) != 0) {
        other = true;
        break;
      }
    }
    if (at != run) {
      errors = _mm256_or_si256(errors, open);
      open = zero;
      prev = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + at - 32));
    }
    if (!other || _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(a, b), zero)) != 0) {
      break;
    }
    const __m256i errorsA = at >= 3 ? ErrorsAt(d + at, a) : Errors(a, prev);
    errors = _mm256_or_si256(errors, _mm256_or_si256(errorsA, ErrorsAt(d + at + 32, b)));
    high = _mm256_or_si256(high, _mm256_or_si256(a, b));
    open = Open(b);
    prev = b;
    at += 64;
  }
  if (at == n) {
    errors = _mm256_or_si256(errors, Open(prev));  // a sequence cut short by the end
    s.end = n;
  } else if (at < upTo) {
    // The last block: the text ends at its first zero byte or at the end of the body, and what
    // follows reads as zero bytes, which show a sequence cut short.
    const std::size_t size = std::min<std::size_t>(64, n - at);
    const auto* zeroByte = static_cast<const unsigned char*>(std::memchr(d + at, 0, size));
    const std::size_t text =
        zeroByte != nullptr ? static_cast<std::size_t>(zeroByte - (d + at)) : size;
    if (zeroByte != nullptr || size < 64) {
      alignas(32) unsigned char copy[64] = {};
      std::memcpy(copy, d + at, text);
      const __m256i a = _mm256_load_si256(reinterpret_cast<const __m256i*>(copy));
      const __m256i b = _mm256_load_si256(reinterpret_cast<const __m256i*>(copy + 32));
      errors = _mm256_or_si256(errors, _mm256_or_si256(Errors(a, prev), Errors(b, a)));
      high = _mm256_or_si256(high, _mm256_or_si256(a, b));
      s.end = at + text;
      at += text;
    }
  }
  s.at = at;
  if (_mm256_testz_si256(errors, errors) == 0) s.illFormed = true;
  if (_mm256_movemask_epi8(high) != 0) s.multiByte = true;
}

#else

void ReadUtf8Avx2(const unsigned char*, std::size_t, std::size_t, Utf8Scan&) {}

#endif

}  // namespace vq::detail
