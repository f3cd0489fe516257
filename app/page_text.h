// SPDX-License-Identifier: MIT
#pragma once
// The page text of a body (its bytes before the first zero byte) and how to read it.
#include <cstddef>
#include <string_view>

#include "app/utf8_scan.h"

namespace vq {

struct PageText {
  std::string_view text;  // a view into the body: nothing is copied
  // Valid UTF-8 holding at least one multi-byte sequence. Such a page is searched byte by byte;
  // every other page is stepped as GBK units.
  bool utf8 = false;
};

PageText ReadPageText(std::string_view body);

// A page searched where it lies and read once: each piece is searched, then checked for the zero
// byte and read as UTF-8 while it is still in the cache, and the next piece is fetched meanwhile.
class PageReader {
 public:
  explicit PageReader(std::string_view body);

  // Offset of the first occurrence of sought (not empty) in the page text at or after from, byte
  // by byte and with A-Z folded, or npos. The page holds no zero byte before from (as after an
  // earlier Find that found something before it). Reads the body not much further than the
  // search needs.
  std::size_t Find(std::string_view sought, std::size_t from);

  // ReadPageText(body).utf8, reading on from where the searches stopped as far as it takes.
  bool ReadsAsUtf8();
  // The length of the page text.
  std::size_t TextEnd();

 private:
  // Reads at least [0, upTo) as UTF-8 and for the zero byte, unless the text ends before.
  void ReadTo(std::size_t upTo, std::size_t pieceEnd);

  std::string_view body_;
  std::size_t clean_ = 0;  // the body's first clean_ bytes hold no zero byte
  std::size_t end_;        // the first zero byte, or the body's end, once known; else npos
  detail::Utf8Scan utf8_;
};

// Whether offset p of a text stepped as GBK units (a byte of 0x80 or more and the byte after it
// as one) is where a unit starts.
bool IsGbkUnitStart(std::string_view text, std::size_t p);

}  // namespace vq
