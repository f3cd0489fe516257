// SPDX-License-Identifier: MIT
#include "app/preview_video.h"

#include <cstddef>

#include "app/character_references.h"
#include "app/preview_attribute.h"
#include "text/byte_find.h"
#include "web/percent_encode.h"

namespace vq {
namespace {

constexpr std::string_view kPicture = ".jpg";
constexpr std::string_view kVideo = ".mp4";
constexpr auto npos = std::string_view::npos;

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 0x20; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlankOrControl(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlankOrControl(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

PreviewVideo ReadPreviewVideo(std::string_view body) {
  const PreviewAttribute attribute = FindPreviewAttribute(body);
  PreviewVideo result;
  result.utf8 = attribute.utf8;
  if (!attribute.found) return result;
  // A control character left inside goes on in %XX form, like one a reference gave.
  result.preview =
      PercentEncode(Trimmed(DecodeCharacterReferences(attribute.value, attribute.utf8)),
                    [](unsigned char byte) { return byte < 0x20 || byte == 0x7F; });
  if (result.preview.empty()) return result;
  // A "." is never inside a character, UTF-8 or GBK, so the first one of ".jpg" is found byte
  // by byte.
  const std::size_t picture = FindBytes(result.preview, kPicture, 0, true);
  if (picture == npos) {
    result.kind = PreviewKind::kNotJpg;
    return result;
  }
  result.kind = PreviewKind::kJpg;
  result.video = result.preview.substr(0, picture) + std::string(kVideo);
  return result;
}

std::string_view PreviewName(std::string_view address) {
  const std::string_view path = address.substr(0, address.find_first_of("?#"));
  const std::size_t slash = path.rfind('/');
  const std::string_view last = slash == npos ? path : path.substr(slash + 1);
  return last.empty() ? address : last;
}

}  // namespace vq
