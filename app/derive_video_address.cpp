#include "app/derive_video_address.h"

#include <string_view>

#include "app/gbk_convert.h"
#include "app/page_text.h"
#include "text/byte_find.h"
#include "text/text_between.h"
#include "text/text_ops.h"

namespace vq {

namespace {

constexpr std::string_view kPreviewLeft = "class=\"video-preview\" src=\"";
constexpr std::string_view kPreviewRight = ".jpg";
constexpr std::string_view kVideoSuffix = ".mp4";

// The markers are ASCII and UTF-8 never hides an ASCII byte inside a character, so they are
// sought byte by byte; the piece between them is whole characters.
TextValue Utf8Between(std::string_view page, std::size_t left) {
  constexpr auto npos = std::string_view::npos;
  if (left == npos) return {};
  const std::size_t start = left + kPreviewLeft.size();
  const std::size_t right = FindBytes(page, kPreviewRight, start, true);
  if (right == npos) return {};
  return Utf8ToGbkPercentEncoded(page.substr(start, right - start));
}

}  // namespace

TextValue DeriveVideoAddress(const ByteBuffer& body) {
  // Searched where it lies: a page may be as large as the body.
  const PageText page = ReadPageText(body.view(), kPreviewLeft);
  const TextValue between = page.utf8 ? Utf8Between(page.text, page.found)
                                      : TextBetween(page.text, kPreviewLeft, kPreviewRight);
  return ConcatTexts({between, kVideoSuffix});
}

}  // namespace vq
