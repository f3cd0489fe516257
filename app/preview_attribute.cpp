// SPDX-License-Identifier: MIT
#include "app/preview_attribute.h"

#include <cstddef>

#include "app/page_text.h"

namespace vq {
namespace {

constexpr std::string_view kMarker = "class=\"video-preview\" src=\"";
constexpr auto npos = std::string_view::npos;

// The first marker on the page's reading. A UTF-8 page finds it byte by byte, a GBK one only at
// a unit start: a subset. Only the whole page tells which reading holds, so the rest of it is
// read only when the first marker found byte by byte is not at a unit start.
std::size_t FindMarker(std::string_view body, PageReader& page) {
  std::size_t at = page.Find(kMarker, 0);
  if (at == npos || IsGbkUnitStart(body, at) || page.ReadsAsUtf8()) return at;
  do {
    at = page.Find(kMarker, at + 1);
  } while (at != npos && !IsGbkUnitStart(body, at));
  return at;
}

}  // namespace

PreviewAttribute FindPreviewAttribute(std::string_view body) {
  // Searched where it lies and read once, each piece checked as it is searched (PageReader).
  PageReader page(body);
  const std::size_t marker = FindMarker(body, page);
  const std::size_t start = marker == npos ? npos : marker + kMarker.size();
  // A quote is never inside a UTF-8 character, and a GBK decoder gives an ASCII byte after a
  // lead byte back as itself, so a plain search finds the closing one on either reading.
  const std::size_t end = start == npos ? npos : page.Find("\"", start);
  PreviewAttribute attribute;
  attribute.utf8 = page.ReadsAsUtf8();
  if (end == npos) return attribute;
  attribute.found = true;
  attribute.value = body.substr(start, end - start);
  return attribute;
}

}  // namespace vq
