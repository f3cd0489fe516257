// SPDX-License-Identifier: MIT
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

// The text between the markers on the GBK reading of the page, given the byte-wise first left
// marker and the first right one after it. No GBK occurrence lies before a byte-wise one, so the
// walk may start where the left marker's units do.
TextValue GbkBetween(std::string_view bytes, std::size_t left, std::size_t right) {
  const std::size_t unitStart = HighRunStart(bytes, left);
  const std::size_t start = left + kPreviewLeft.size();
  if (unitStart == left) {
    // Found there, and a right marker at a unit start by the end of the byte-wise one is the
    // first on the whole page too, so the rest of the page need not be read.
    const std::string_view known = bytes.substr(0, right + kPreviewRight.size());
    const std::int32_t end =
        FindText(known, kPreviewRight, static_cast<std::int32_t>(start + 1), true);
    if (end != -1) return TextValue(known.substr(start, static_cast<std::size_t>(end) - 1 - start));
  }
  const std::string_view text = ReadPageText(bytes).text;
  return TextBetween(text, kPreviewLeft, kPreviewRight, static_cast<std::int32_t>(unitStart + 1));
}

}  // namespace

TextValue DeriveVideoAddress(const ByteBuffer& body) {
  // The markers are ASCII and UTF-8 never hides an ASCII byte inside a character, so a UTF-8
  // page finds them byte by byte, where a GBK page finds them at unit starts only: a subset.
  // The page is searched where it lies and read no further than the search needs, and it is
  // validated as UTF-8 as it is searched, while each piece is in the cache; the rest of the page
  // only where that could change the outcome.
  const std::string_view bytes = body.view();
  PageReader page(bytes);
  const std::size_t left = page.Find(kPreviewLeft, 0);
  const std::size_t start = left == npos ? npos : left + kPreviewLeft.size();
  const std::size_t right = left == npos ? npos : page.Find(kPreviewRight, start);
  const std::string_view between =
      right == npos ? std::string_view() : bytes.substr(start, right - start);
  // Positions of the GBK reading are 32-bit: a larger page is read whole, as it always was.
  if (bytes.size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    if (page.ReadsAsUtf8()) {
      return ConcatTexts({Utf8ToGbkPercentEncoded(between), kVideoSuffix});
    }
    return ConcatTexts(
        {TextBetween(ReadPageText(bytes).text, kPreviewLeft, kPreviewRight), kVideoSuffix});
  }
  if (right == npos) return TextValue(kVideoSuffix);  // on neither reading
  // Read as GBK, a left marker at a unit start is found there too, and ASCII after it is found
  // byte by byte; ASCII is the same in GBK. Both readings then give these bytes.
  if (HighRunStart(bytes, left) == left && IsAscii(between)) {
    return ConcatTexts({between, kVideoSuffix});
  }
  if (page.ReadsAsUtf8()) {
    return ConcatTexts({Utf8ToGbkPercentEncoded(between), kVideoSuffix});
  }
  return ConcatTexts({GbkBetween(bytes, left, right), kVideoSuffix});
}

}  // namespace vq
