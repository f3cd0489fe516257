// SPDX-License-Identifier: MIT
#pragma once
#include "text/byte_buffer.h"
#include "text/text_value.h"

namespace vq {

// The preview picture's address taken from the page (between the preview element's src=" and
// the first ".jpg" after it) with ".mp4" appended; ".mp4" alone when the page has none. The page
// is the body up to its first zero byte. A page in valid UTF-8 with some non-ASCII character is
// searched byte by byte and its address turned into GBK, with each character GBK lacks in %XX
// form; any other page is searched as GBK, its bytes kept as they are.
TextValue DeriveVideoAddress(const ByteBuffer& body);

}  // namespace vq
