// SPDX-License-Identifier: MIT
#pragma once
// The byte-wise scan behind the text library's searches, shared by its 16-byte and 32-byte
// forms. Candidates are the positions whose first and last byte agree with the sought text's;
// only those are compared in full.
#include <cstddef>

namespace vq::detail {

// The sought text prepared for scanning. Under ignore case a letter agrees with both of its
// cases, tested as (byte | 0x20) == small letter.
struct Pattern {
  const unsigned char* bytes;
  std::size_t length;  // at least 1
  bool ignoreCase;
  unsigned char first, firstMask;
  unsigned char last, lastMask;
};

// Whether the whole sought text matches at `at`.
bool Verify(const unsigned char* at, const Pattern& pattern);

// The first match at p or after of those whose candidate positions fall in whole 32-byte blocks
// before limit - (length - 1), or kNotFound with p moved to the first position not looked at.
// Only where the processor has AVX2 (HasAvx2Search).
std::size_t NextMatchAvx2(const unsigned char* text, std::size_t& p, std::size_t limit,
                          const Pattern& pattern);

// Whether NextMatchAvx2 is compiled in and this processor and system can run it.
bool HasAvx2Search();

}  // namespace vq::detail
