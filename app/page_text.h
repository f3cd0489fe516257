#pragma once
// The page text of a body (its bytes before the first zero byte) and how to read it.
#include <string_view>

namespace vq {

struct PageText {
  std::string_view text;  // a view into the body: nothing is copied
  // Valid UTF-8 holding at least one multi-byte sequence. Such a page is searched byte by byte;
  // every other page is stepped as GBK units.
  bool utf8 = false;
};

PageText ReadPageText(std::string_view body);

}  // namespace vq
