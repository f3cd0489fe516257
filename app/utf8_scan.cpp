#include "app/utf8_scan.h"

#include <cstdint>
#include <cstring>

#include "app/utf8_unit.h"
#include "text/search_width.h"

namespace vq::detail {

Utf8Scan StartUtf8Scan() {
  Utf8Scan scan;
  scan.vectors = CurrentSearchWidth() == SearchWidth::k32;
  return scan;
}

namespace {

// One character at a time, eight ASCII bytes at a time where it can; at stays on a character
// start.
void ReadUtf8Plain(std::string_view body, std::size_t upTo, Utf8Scan& scan) {
  const auto* d = reinterpret_cast<const unsigned char*>(body.data());
  const std::size_t n = body.size();
  std::size_t p = scan.at;
  while (p < upTo && p < n) {
    if (n - p >= 8) {
      std::uint64_t word;
      std::memcpy(&word, d + p, 8);
      // No byte of 0x80 or above and no zero byte.
      const bool zero = ((word - 0x0101010101010101u) & ~word & 0x8080808080808080u) != 0;
      if (!zero && (word & 0x8080808080808080u) == 0) {
        p += 8;
        continue;
      }
    }
    if (d[p] == 0) {
      scan.end = p;
      break;
    }
    if (d[p] < 0x80) {
      ++p;
      continue;
    }
    const Utf8Unit unit = ReadUtf8Unit(body.substr(p));
    if (!unit.wellFormed) scan.illFormed = true;
    scan.multiByte = true;
    p += unit.length;
  }
  if (p == n) scan.end = n;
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
