#include "app/derive_video_address.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>

#include "app/gbk_convert.h"
#include "app/page_text.h"
#include "text/text_between.h"
#include "text/text_ops.h"

namespace vq {

namespace {

constexpr std::string_view kPreviewLeft = "class=\"video-preview\" src=\"";
constexpr std::string_view kPreviewRight = ".jpg";
constexpr std::string_view kVideoSuffix = ".mp4";
constexpr auto npos = std::string_view::npos;

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

// Where the run of bytes of 0x80 and above that ends at p begins. Stepping a text as GBK units,
// every byte below 0x80 ends a unit, so that offset is a unit start: the walk from there meets
// the same units as the walk from the first byte.
std::size_t HighRunStart(std::string_view text, std::size_t p) {
  while (p > 0 && static_cast<unsigned char>(text[p - 1]) >= 0x80) --p;
  return p;
}

}  // namespace

TextValue DeriveVideoAddress(const ByteBuffer& body) {
  // The markers are ASCII and UTF-8 never hides an ASCII byte inside a character, so a UTF-8
  // page finds them byte by byte, where a GBK page finds them at unit starts only: a subset.
  // The page is searched where it lies and read no further than the search needs, and it is
  // validated as UTF-8 only where that could change the outcome.
  const std::string_view bytes = body.view();
  const std::size_t left = FindInPageText(bytes, kPreviewLeft, 0);
  if (left == npos) return TextValue(kVideoSuffix);  // on neither reading
  const std::size_t start = left + kPreviewLeft.size();
  const std::size_t right = FindInPageText(bytes, kPreviewRight, start);
  const std::string_view between =
      right == npos ? std::string_view() : bytes.substr(start, right - start);
  const std::size_t unitStart = HighRunStart(bytes, left);
  // Read as GBK, a left marker at a unit start is found there too, and ASCII after it is found
  // byte by byte; ASCII is the same in GBK. Both readings then give these bytes. Positions of
  // the GBK reading are 32-bit.
  const bool sameOnBothReadings = unitStart == left && IsAscii(between);
  if (sameOnBothReadings && bytes.size() < std::numeric_limits<std::int32_t>::max()) {
    return ConcatTexts({between, kVideoSuffix});
  }
  const PageText page = ReadPageText(bytes);
  if (page.utf8) return ConcatTexts({Utf8ToGbkPercentEncoded(between), kVideoSuffix});
  // No GBK occurrence lies before the byte-wise one, so the walk may start where its units do.
  const std::int32_t from = page.text.size() < std::numeric_limits<std::int32_t>::max()
                                ? static_cast<std::int32_t>(unitStart + 1)
                                : 0;
  return ConcatTexts({TextBetween(page.text, kPreviewLeft, kPreviewRight, from), kVideoSuffix});
}

}  // namespace vq
