// SPDX-License-Identifier: MIT
// The 32-byte form of the byte-wise scan. Only its own functions carry the AVX2 target, so no
// inline function shared with the other files is ever compiled for AVX2 here.
#include <algorithm>
#include <bit>
#include <cstdint>

#include "text/internal/byte_match.h"
#include "text/search_width.h"
#include "text/internal/text_units.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VQ_TEXT_AVX2 1
#endif

namespace vq::detail {

#ifdef VQ_TEXT_AVX2

namespace {

std::size_t Check(const unsigned char* text, std::size_t at, std::uint64_t mask,
                  const Pattern& pattern) {
  for (; mask != 0; mask &= mask - 1) {
    const std::size_t c = at + static_cast<std::size_t>(std::countr_zero(mask));
    if (Verify(text + c, pattern)) return c;
  }
  return kNotFound;
}

struct Filter {
  __m256i first, firstMask, last, lastMask;
  std::size_t lastOffset;
};

__attribute__((target("avx2"), always_inline)) inline Filter MakeFilter(const Pattern& pattern) {
  return {_mm256_set1_epi8(static_cast<char>(pattern.first)),
          _mm256_set1_epi8(static_cast<char>(pattern.firstMask)),
          _mm256_set1_epi8(static_cast<char>(pattern.last)),
          _mm256_set1_epi8(static_cast<char>(pattern.lastMask)), pattern.length - 1};
}

// The 32 positions from at whose first and last byte agree with the sought text's, as 0xFF
// bytes. Fold: some mask is set (ignore case and a letter at either end).
template <bool Fold>
__attribute__((target("avx2"), always_inline)) inline __m256i Candidates(const unsigned char* at,
                                                                         const Filter& filter) {
  __m256i head = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  __m256i tail = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + filter.lastOffset));
  if constexpr (Fold) {
    head = _mm256_or_si256(head, filter.firstMask);
    tail = _mm256_or_si256(tail, filter.lastMask);
  }
  return _mm256_and_si256(_mm256_cmpeq_epi8(head, filter.first),
                          _mm256_cmpeq_epi8(tail, filter.last));
}

__attribute__((target("avx2"), always_inline)) inline std::uint64_t Mask(__m256i low,
                                                                         __m256i high) {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(low)) |
         static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(high))) << 32;
}

__attribute__((target("avx2"), always_inline)) inline bool None(__m256i low, __m256i high) {
  const __m256i any = _mm256_or_si256(low, high);
  return _mm256_testz_si256(any, any) != 0;
}

// One core reads a long text from memory fastest as two streams, so it is scanned as two runs
// side by side, in steps of 64 positions: the first run's steps with candidates are checked as
// they come, the second run's are kept until the first run is done (and the second run waits
// while that list is full). Each run is [at, end); every step of it has its whole sought text
// before the limit.
constexpr int kKept = 32;

struct Runs {
  Runs(std::size_t oneAt, std::size_t oneStop, std::size_t twoAt, std::size_t twoStop)
      : one(oneAt), oneEnd(oneStop), two(twoAt), twoEnd(twoStop) {}

  std::size_t one, oneEnd;
  std::size_t two, twoEnd;  // two == twoEnd: no second run
  int kept = 0;             // steps of the second run with candidates, in order
  std::size_t keptStep[kKept];
  std::uint64_t keptMask[kKept];
};

// Moves the runs on to the first run's next step that holds candidates (returned, with them in
// mask) or to the first run's end (kNotFound). No call is made in here, so the vectors stay in
// registers.
template <bool Fold>
__attribute__((target("avx2"), noinline)) std::size_t NextStep(const unsigned char* text,
                                                               Runs& runs, const Pattern& pattern,
                                                               std::uint64_t& mask) {
  const Filter filter = MakeFilter(pattern);
  std::size_t one = runs.one;
  std::size_t two = runs.two;
  std::size_t found = kNotFound;
  if (runs.kept < kKept && two < runs.twoEnd) {
    // Side by side for as long as both runs last, counted on one offset from both starts.
    const unsigned char* const first = text + one;
    const unsigned char* const second = text + two;
    const std::size_t length = std::min(runs.oneEnd - one, runs.twoEnd - two);
    std::size_t i = 0;
    for (; i < length; i += 64) {
      const __m256i a = Candidates<Fold>(first + i, filter);
      const __m256i b = Candidates<Fold>(first + i + 32, filter);
      const __m256i c = Candidates<Fold>(second + i, filter);
      const __m256i d = Candidates<Fold>(second + i + 32, filter);
      if (None(_mm256_or_si256(a, b), _mm256_or_si256(c, d))) continue;
      if (!None(c, d)) {
        runs.keptStep[runs.kept] = two + i;
        runs.keptMask[runs.kept] = Mask(c, d);
        ++runs.kept;
      }
      if (!None(a, b)) {
        found = one + i;
        mask = Mask(a, b);
        i += 64;
        break;
      }
      if (runs.kept == kKept) {
        i += 64;
        break;
      }
    }
    one += i;
    two += i;
    if (found != kNotFound) {
      runs.one = one;
      runs.two = two;
      return found;
    }
  }
  for (; one < runs.oneEnd; one += 64) {  // the first run alone
    const __m256i a = Candidates<Fold>(text + one, filter);
    const __m256i b = Candidates<Fold>(text + one + 32, filter);
    if (None(a, b)) continue;
    found = one;
    mask = Mask(a, b);
    break;
  }
  runs.one = found == kNotFound ? one : one + 64;
  runs.two = two;
  return found;
}

// From at, the first step of `step` (64 or 32) positions that ends with its sought text before
// limit and holds a candidate, with the candidates in mask; where the steps ran out otherwise
// (mask 0).
template <bool Fold>
__attribute__((target("avx2"), noinline)) std::size_t NextCandidates(
    const unsigned char* text, std::size_t at, std::size_t limit, std::size_t step,
    const Pattern& pattern, std::uint64_t& mask) {
  const Filter filter = MakeFilter(pattern);
  mask = 0;
  if (step == 64) {
    for (; limit - at >= 64 + filter.lastOffset; at += 64) {
      const __m256i low = Candidates<Fold>(text + at, filter);
      const __m256i high = Candidates<Fold>(text + at + 32, filter);
      if (None(low, high)) continue;
      mask = Mask(low, high);
      return at;
    }
  } else if (limit - at >= 32 + filter.lastOffset) {
    mask = static_cast<std::uint32_t>(_mm256_movemask_epi8(Candidates<Fold>(text + at, filter)));
  }
  return at;
}

// The first match in the 64-position steps from at that end before limit, or kNotFound with at
// moved past them.
template <bool Fold>
std::size_t MatchInSteps(const unsigned char* text, std::size_t& at, std::size_t limit,
                         const Pattern& pattern) {
  for (;;) {
    std::uint64_t mask = 0;
    at = NextCandidates<Fold>(text, at, limit, 64, pattern, mask);
    if (mask == 0) return kNotFound;
    if (const std::size_t found = Check(text, at, mask, pattern); found != kNotFound) return found;
    at += 64;
  }
}

template <bool Fold>
std::size_t NextMatchIn(const unsigned char* text, std::size_t& p, std::size_t limit,
                        const Pattern& pattern) {
  const std::size_t lastOffset = pattern.length - 1;
  const std::size_t run = CurrentSearchRun();
  // Whether a whole run fits from at.
  const auto fits = [&](std::size_t at) { return limit - at >= run + lastOffset; };
  std::size_t at = p;
  // A quarter run in one stream first: a text taken apart at many places has its next match
  // near, and a second run would fetch from memory far ahead for nothing.
  if (fits(at)) {
    if (const std::size_t found = MatchInSteps<Fold>(text, at, at + run / 4 + lastOffset, pattern);
        found != kNotFound) {
      return found;
    }
  }
  if (fits(at) && fits(at + run)) {
    Runs runs(at, at + run, at + run, at + 2 * run);
    for (;;) {
      std::uint64_t mask = 0;
      const std::size_t step = NextStep<Fold>(text, runs, pattern, mask);
      if (step != kNotFound) {
        if (const std::size_t found = Check(text, step, mask, pattern); found != kNotFound) {
          return found;
        }
        continue;
      }
      for (int k = 0; k < runs.kept; ++k) {
        if (const std::size_t found = Check(text, runs.keptStep[k], runs.keptMask[k], pattern);
            found != kNotFound) {
          return found;
        }
      }
      // What is left of the second run becomes the first, beside a new second run.
      at = runs.twoEnd;
      if (runs.two < runs.twoEnd) {
        const std::size_t one = runs.two;
        runs = Runs(one, at, at, fits(at) ? at + run : at);
      } else if (fits(at) && fits(at + run)) {
        runs = Runs(at, at + run, at + run, at + 2 * run);
      } else {
        break;
      }
    }
  }
  if (const std::size_t found = MatchInSteps<Fold>(text, at, limit, pattern); found != kNotFound) {
    return found;
  }
  if (limit - at >= 32 + lastOffset) {
    std::uint64_t mask = 0;
    NextCandidates<Fold>(text, at, limit, 32, pattern, mask);
    if (const std::size_t found = Check(text, at, mask, pattern); found != kNotFound) return found;
    at += 32;
  }
  p = at;
  return kNotFound;
}

}  // namespace

std::size_t NextMatchAvx2(const unsigned char* text, std::size_t& p, std::size_t limit,
                          const Pattern& pattern) {
  return (pattern.firstMask | pattern.lastMask) != 0 ? NextMatchIn<true>(text, p, limit, pattern)
                                                     : NextMatchIn<false>(text, p, limit, pattern);
}

bool HasAvx2Search() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}

#else

std::size_t NextMatchAvx2(const unsigned char*, std::size_t&, std::size_t, const Pattern&) {
  return kNotFound;
}

bool HasAvx2Search() { return false; }

#endif

}  // namespace vq::detail
