// SPDX-License-Identifier: MIT
#pragma once
// A page read as UTF-8 from its first byte, a stretch at a time, up to its first zero byte or
// its end. Ill-formed means what the converters take as ill-formed (app/utf8_unit.h): overlong
// forms, surrogates, values past U+10FFFF and characters cut short, also by the zero byte.
#include <cstddef>
#include <string_view>

namespace vq::detail {

inline constexpr std::size_t kTextOpen = static_cast<std::size_t>(-1);

struct Utf8Scan {
  std::size_t at = 0;           // where reading goes on
  std::size_t end = kTextOpen;  // the first zero byte or the body's end, once reached
  bool illFormed = false;       // something ill-formed was read (the reading may have gone past it)
  bool multiByte = false;       // a byte of 0x80 or above was read before the end
  bool vectors = false;         // read 64 bytes at a time (AVX2); taken when the scan starts
};

// A scan of body from its first byte, in the widest form the processor has.
Utf8Scan StartUtf8Scan();

// Reads on from scan.at to upTo or a little past it (whole blocks), or to the end. Something
// ill-formed may stop the reading short of upTo. Bytes read hold no zero byte unless end was set.
void ReadUtf8(std::string_view body, std::size_t upTo, Utf8Scan& scan);

// The 64-byte form, where the processor has AVX2; scan.at then moves by whole blocks.
void ReadUtf8Avx2(const unsigned char* d, std::size_t n, std::size_t upTo, Utf8Scan& scan);

}  // namespace vq::detail
