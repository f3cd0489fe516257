// SPDX-License-Identifier: MIT
#pragma once
// The command line's default reading of a share page: the preview attribute as mark-up, then
// the video address the site keeps beside the preview picture.
#include <string>
#include <string_view>

namespace vq {

enum class PreviewKind {
  kNone,    // no preview attribute (or an empty one)
  kNotJpg,  // a preview with no ".jpg" in it
  kJpg,
};

struct PreviewVideo {
  PreviewKind kind = PreviewKind::kNone;
  // Both in the page's encoding, references decoded, leading and trailing blanks and controls
  // dropped (as a browser drops them from an address), every other control in %XX form.
  std::string preview;
  std::string video;  // the preview up to its first ".jpg" (A-Z folded), then ".mp4"
  bool utf8 = false;  // the page reads as UTF-8 (else as GBK)
};

PreviewVideo ReadPreviewVideo(std::string_view body);

// The last path segment of an address (before any query or fragment), or the whole address when
// that is empty: how a preview is named in a message.
std::string_view PreviewName(std::string_view address);

}  // namespace vq
