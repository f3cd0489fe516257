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
};

PageText ReadPageText(std::string_view body);
// ReadPageText(body).utf8, reading no further into a page that is not UTF-8 than it takes to
// tell. The first clean bytes of the body hold no zero byte and have just been read.
bool ReadsAsUtf8(std::string_view body, std::size_t clean = 0);

// Offset of the first occurrence of sought (not empty) in the page text at or after from, byte
// by byte and with A-Z folded, or npos. The body holds no zero byte before from. Only as much
// of the body is read as the search needs.
std::size_t FindInPageText(std::string_view body, std::string_view sought, std::size_t from);

}  // namespace vq
