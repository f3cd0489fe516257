// SPDX-License-Identifier: MIT
#pragma once
// The preview element's src attribute, read as mark-up.
#include <string_view>

namespace vq {

struct PreviewAttribute {
  bool found = false;      // the preview marker, and the quote that closes its value
  std::string_view value;  // between them, as the page has it (a view into the body)
  bool utf8 = false;       // the page reads as UTF-8 (else as GBK)
};

// The value of the src attribute that follows the first preview marker
// (class="video-preview" src=", A-Z folded), up to its closing double quote, in the page text
// (the body before its first zero byte). The marker is found where the window finds it: byte by
// byte on a UTF-8 page, at GBK unit starts on any other. A value that no quote closes is no
// attribute, as HTML drops a tag that the page ends inside.
PreviewAttribute FindPreviewAttribute(std::string_view body);

}  // namespace vq
