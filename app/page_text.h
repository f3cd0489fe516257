#pragma once
// The page text of a body (its bytes before the first zero byte) and how to read it.
#include <cstddef>
#include <string_view>

namespace vq {

struct PageText {
  std::string_view text;  // a view into the body: nothing is copied
  // Valid UTF-8 holding at least one multi-byte sequence. Such a page is searched byte by byte;
  // every other page is stepped as GBK units.
  bool utf8 = false;
  // For a UTF-8 page: the offset of the first occurrence of the sought text in it, byte by byte
  // and with A-Z folded, or npos.
  std::size_t found = std::string_view::npos;
};

// sought is looked for while each piece of the page is at hand, so that a large page is read
// from memory once.
PageText ReadPageText(std::string_view body, std::string_view sought = {});

}  // namespace vq
