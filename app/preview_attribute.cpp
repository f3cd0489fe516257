#include "app/preview_attribute.h"

#include <cstddef>

#include "app/page_text.h"
#include "text/byte_find.h"

namespace vq {
namespace {

constexpr std::string_view kMarker = "class=\"video-preview\" src=\"";
constexpr auto npos = std::string_view::npos;

std::size_t FindMarker(const PageText& page) {
  for (std::size_t from = 0;;) {
    const std::size_t at = FindBytes(page.text, kMarker, from, true);
    if (at == npos || page.utf8 || IsGbkUnitStart(page.text, at)) return at;
    from = at + 1;
  }
}

}  // namespace

PreviewAttribute FindPreviewAttribute(std::string_view body) {
  const PageText page = ReadPageText(body);
  PreviewAttribute attribute;
  attribute.utf8 = page.utf8;
  const std::size_t marker = FindMarker(page);
  if (marker == npos) return attribute;
  const std::size_t start = marker + kMarker.size();
  // A quote is never inside a UTF-8 character, and a GBK decoder gives an ASCII byte after a
  // lead byte back as itself, so a plain search finds the closing one on either reading.
  const std::size_t end = page.text.find('"', start);
  if (end == npos) return attribute;
  attribute.found = true;
  attribute.value = page.text.substr(start, end - start);
  return attribute;
}

}  // namespace vq
