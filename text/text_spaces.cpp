#include "text/text_ops.h"
#include "text/text_units.h"

namespace vq {

namespace {

// Bytes of the space unit at p (0x20 or the full-width space 0xA1 0xA1), or 0 for any other unit.
std::size_t SpaceUnitAt(std::string_view text, std::size_t p) {
  if (text[p] == ' ') return 1;
  if (text[p] == '\xA1' && p + 1 < text.size() && text[p + 1] == '\xA1') return 2;
  return 0;
}

}  // namespace

TextValue TrimSpaces(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::size_t space = SpaceUnitAt(text, begin);
    if (space == 0) break;
    begin += space;
  }
  // end is where the result stops: the start of a trailing run of spaces, or before an
  // incomplete unit (spaces in front of that one stay).
  std::size_t end = begin;
  std::size_t p = begin;
  while (p < text.size()) {
    if (detail::IsIncompleteUnit(text, p)) break;
    const std::size_t space = SpaceUnitAt(text, p);
    if (space != 0) {
      p += space;
      continue;
    }
    p += detail::UnitSize(text, p);
    end = p;
  }
  if (p < text.size()) end = p;  // stopped at an incomplete unit
  return TextValue(text.substr(begin, end - begin));
}

TextValue RemoveSpaces(std::string_view text) {
  TextValue result;
  result.reserve(text.size());
  for (std::size_t p = 0; p < text.size();) {
    if (detail::IsIncompleteUnit(text, p)) break;
    const std::size_t space = SpaceUnitAt(text, p);
    if (space != 0) {
      p += space;
      continue;
    }
    const std::size_t unit = detail::UnitSize(text, p);
    result.append(text.substr(p, unit));
    p += unit;
  }
  return result;
}

}  // namespace vq
