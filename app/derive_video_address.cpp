#include "app/derive_video_address.h"

#include <string_view>

#include "text/text_between.h"
#include "text/text_ops.h"

namespace vq {

namespace {

constexpr std::string_view kPreviewLeft = "class=\"video-preview\" src=\"";
constexpr std::string_view kPreviewRight = ".jpg";
constexpr std::string_view kVideoSuffix = ".mp4";

}  // namespace

TextValue DeriveVideoAddress(const ByteBuffer& body) {
  const TextValue page = ToText(body);
  return ConcatTexts({TextBetween(page, kPreviewLeft, kPreviewRight), kVideoSuffix});
}

}  // namespace vq
