#include "app/page_text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <thread>

#include "app/utf8_unit.h"
#include "text/byte_find.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sched.h>
#endif
#ifdef VQ_HAVE_SIMDJSON
#include <simdjson.h>
#elif defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define VQ_PAGE_SSE2 1
#endif

namespace vq {
namespace {

constexpr std::size_t kInvalid = static_cast<std::size_t>(-1);

// A page is read in pieces small enough to stay in the cache between the passes over them.
constexpr std::size_t kPiece = 64 << 10;

struct Scan {
  std::size_t end;      // offset of the first zero byte, or n
  std::size_t invalid;  // where an ill-formed byte before end lies (at or before it), or kInvalid
  bool multiByte;
};

// Pieces end where no well-formed character goes on (it has at most three continuation bytes),
// so the page is valid exactly when every piece is. The cut stays above floor.
std::size_t PieceCut(const unsigned char* d, std::size_t floor, std::size_t cut) {
  for (int back = 0; back < 3 && cut > floor && (d[cut] & 0xC0) == 0x80; ++back) --cut;
  return cut;
}

#ifdef VQ_HAVE_SIMDJSON
bool HasHighByte(const unsigned char* d, std::size_t n) {
  std::size_t p = 0;
  std::uint64_t any = 0;
  for (; n - p >= 8; p += 8) {
    std::uint64_t word;
    std::memcpy(&word, d + p, 8);
    any |= word;
  }
  for (; p < n; ++p) any |= d[p];
  return (any & 0x8080808080808080u) != 0;
}

// [0, clean) is known to hold no zero byte and was read just before, so it is taken last piece
// first, while the cache may still hold it.
Scan ScanUtf8(const unsigned char* d, std::size_t n, std::size_t clean) {
  Scan scan{n, kInvalid, false};
  if (clean < n) clean = PieceCut(d, 0, clean);
  for (std::size_t end = clean; end > 0;) {
    const std::size_t start = end > kPiece ? PieceCut(d, 0, end - kPiece) : 0;
    if (!simdjson::validate_utf8(reinterpret_cast<const char*>(d + start), end - start)) {
      scan.invalid = start;
      return scan;
    }
    if (!scan.multiByte) scan.multiByte = HasHighByte(d + start, end - start);
    end = start;
  }
  for (std::size_t p = clean; p < scan.end;) {
    std::size_t end = std::min(n, p + kPiece);
    if (end < n) end = PieceCut(d, p + 1, end);
    // The validation goes first: it brings the piece into the cache while it computes, where
    // the zero-byte scan would only wait for memory.
    const auto* piece = reinterpret_cast<const char*>(d + p);
    bool valid = simdjson::validate_utf8(piece, end - p);
    if (const void* zeroByte = std::memchr(d + p, 0, end - p); zeroByte != nullptr) {
      scan.end = end = static_cast<std::size_t>(static_cast<const unsigned char*>(zeroByte) - d);
      // A zero byte is a character of its own, so a valid piece is valid up to it; an invalid
      // one may have gone wrong only after it.
      if (!valid) valid = simdjson::validate_utf8(piece, end - p);
    }
    if (!valid) {
      scan.invalid = p;  // somewhere in this piece
      return scan;
    }
    if (!scan.multiByte) scan.multiByte = HasHighByte(d + p, end - p);
    p = end;
  }
  return scan;
}
#else
// Length of the well-formed UTF-8 sequence at d[p] (p < n; d[p] >= 0x80), or 0 (the shared rule:
// no overlong forms, no surrogates, nothing above U+10FFFF, nothing cut short).
std::size_t SequenceLength(const unsigned char* d, std::size_t p, std::size_t n) {
  const detail::Utf8Unit unit =
      detail::ReadUtf8Unit(std::string_view(reinterpret_cast<const char*>(d) + p, n - p));
  return unit.wellFormed ? unit.length : 0;
}

// From p (a character start) one character at a time until the first zero byte, an ill-formed
// byte or the end, which each finish the scan (true), or until a character starts at or after
// stop (false, p left there).
bool ScanPlain(const unsigned char* d, std::size_t& p, std::size_t n, std::size_t stop,
               Scan& scan) {
  while (p < stop) {
    if (p == n || d[p] == 0) {
      scan.end = p;
      return true;
    }
    if (d[p] < 0x80) {
      ++p;
      continue;
    }
    const std::size_t length = SequenceLength(d, p, n);
    if (length == 0) {
      scan.invalid = p;
      return true;
    }
    scan.multiByte = true;
    p += length;
  }
  return false;
}

#ifdef VQ_PAGE_SSE2
// Whether a byte that rules out its follower's full range (E0, ED, F0, F4) or is never valid
// (C0, C1, F5..FF) is in the block; those blocks are checked one character at a time.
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

// One pass from the first byte, which has no use for a clean start.
Scan ScanUtf8(const unsigned char* d, std::size_t n, std::size_t /*clean*/) {
  Scan scan{n, kInvalid, false};
  std::size_t p = 0;
#ifdef VQ_PAGE_SSE2
  // 16 bytes at a time. A plain ASCII block is skipped whole. Otherwise the bytes that need a
  // continuation byte before them (one after each lead, two after E0..FF, three after F0..FF)
  // must be exactly the continuation bytes; pending carries that need into the next block. A
  // block that this cannot settle is walked one character at a time, and the blocks go on
  // after it.
  const __m128i zero = _mm_setzero_si128();
  while (n - p >= 16) {
    std::uint32_t pending = 0;
    for (; n - p >= 16; p += 16) {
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
    if (n - p < 16) break;
    if (ScanPlain(d, p, n, p + 16, scan)) return scan;
  }
#endif
  ScanPlain(d, p, n, n + 1, scan);
  return scan;
}

#endif

// Below this a page is checked in about a millisecond at most, too little to share out.
constexpr std::size_t kConcurrentCheck = 4u << 20;
// The part of a large page that the second thread checks: the calling thread searches the whole
// page before it checks the rest, so about this share evens out the two.
constexpr std::size_t kFrontEighths = 7;
// How often the second thread looks whether its check is still wanted.
constexpr std::size_t kFrontPiece = 1u << 20;

// Whether this process may run on more than one core, as an affinity mask may keep it to one.
bool HasSecondCore() {
#ifdef _WIN32
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) == 0) return false;
  return (process & (process - 1)) != 0;
#else
  cpu_set_t set;
  CPU_ZERO(&set);
  return sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 1;
#endif
}

}  // namespace

Utf8Check::Utf8Check(std::string_view body)
    : Utf8Check(body, body.size() >= kConcurrentCheck && HasSecondCore()) {}

Utf8Check::Utf8Check(std::string_view body, bool concurrent) : body_(body) {
  if (!concurrent || body.size() < 2) return;
  cut_ = PieceCut(reinterpret_cast<const unsigned char*>(body.data()), 1,
                  body.size() / 8 * kFrontEighths);
  try {
    front_ = std::async(std::launch::async, CheckFront, body.substr(0, cut_), std::cref(stop_));
  } catch (const std::system_error&) {
    cut_ = 0;  // no thread to be had: all of it on this one
  }
}

Utf8Check::~Utf8Check() { stop_ = true; }

Utf8Check::Front Utf8Check::CheckFront(std::string_view front, const std::atomic<bool>& stop) {
  const auto* d = reinterpret_cast<const unsigned char*>(front.data());
  bool multiByte = false;
  for (std::size_t p = 0; p < front.size();) {
    if (stop.load(std::memory_order_relaxed)) return Front::kNotUtf8;  // no longer looked at
    std::size_t end = std::min(front.size(), p + kFrontPiece);
    if (end < front.size()) end = PieceCut(d, p + 1, end);
    const Scan scan = ScanUtf8(d + p, end - p, 0);
    if (scan.invalid != kInvalid) return Front::kNotUtf8;
    multiByte = multiByte || scan.multiByte;
    if (scan.end < end - p) return multiByte ? Front::kUtf8 : Front::kNotUtf8;  // a zero byte
    p = end;
  }
  return multiByte ? Front::kRestMultiByte : Front::kRestAscii;
}

bool Utf8Check::Finish(std::size_t clean) {
  if (!front_.valid()) return ReadsAsUtf8(body_, clean);
  const Scan rest = ScanUtf8(reinterpret_cast<const unsigned char*>(body_.data()) + cut_,
                             body_.size() - cut_, clean > cut_ ? clean - cut_ : 0);
  switch (front_.get()) {
    case Front::kNotUtf8:
      return false;
    case Front::kUtf8:
      return true;
    case Front::kRestAscii:
      return rest.invalid == kInvalid && rest.multiByte;
    case Front::kRestMultiByte:
      return rest.invalid == kInvalid;
  }
  return false;
}

PageText ReadPageText(std::string_view body) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(body.data());
  Scan scan = ScanUtf8(bytes, body.size(), 0);
  if (scan.invalid != kInvalid) {
    // Not UTF-8: the text still runs to the first zero byte.
    const void* zeroByte = std::memchr(bytes + scan.invalid, 0, body.size() - scan.invalid);
    scan.end = zeroByte != nullptr
                   ? static_cast<std::size_t>(static_cast<const unsigned char*>(zeroByte) - bytes)
                   : body.size();
  }
  return {body.substr(0, scan.end), scan.invalid == kInvalid && scan.multiByte};
}

bool ReadsAsUtf8(std::string_view body, std::size_t clean) {
  const Scan scan =
      ScanUtf8(reinterpret_cast<const unsigned char*>(body.data()), body.size(), clean);
  return scan.invalid == kInvalid && scan.multiByte;
}

std::size_t FindInPageText(std::string_view body, std::string_view sought, std::size_t from) {
  constexpr auto npos = std::string_view::npos;
  for (std::size_t p = from; p < body.size();) {
    const std::size_t end = std::min(body.size(), p + kPiece);
    // Also an occurrence that began in the piece before.
    const std::size_t back = std::min(p - from, sought.size() - 1);
    // The search goes first, for the reason the validation does; the zero-byte scan then needs
    // to reach only the end of what was found.
    const std::size_t found = FindBytes(body.substr(0, end), sought, p - back, true);
    const std::size_t checked = found == npos ? end : found + sought.size();
    if (std::memchr(body.data() + p, 0, checked - p) != nullptr) return npos;
    if (found != npos) return found;
    p = end;
  }
  return npos;
}

bool IsGbkUnitStart(std::string_view text, std::size_t p) {
  // A byte below 0x80 always ends a unit, so the high bytes before p pair up from the first.
  std::size_t run = 0;
  while (run < p && static_cast<unsigned char>(text[p - run - 1]) >= 0x80) ++run;
  return run % 2 == 0;
}

}  // namespace vq
