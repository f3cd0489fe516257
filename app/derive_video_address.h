#pragma once
#include "text/byte_buffer.h"
#include "text/text_value.h"

namespace vq {

// The preview picture's address taken from the page (between the preview element's src=" and
// the first ".jpg" after it) with ".mp4" appended; ".mp4" alone when the page has none.
TextValue DeriveVideoAddress(const ByteBuffer& body);

}  // namespace vq
