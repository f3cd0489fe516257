// SPDX-License-Identifier: MIT
#include "tests/reference/cookie_reference.h"

#include "text/text_ops.h"

namespace vq::reference {

// Merges two cookie strings, newer items first, then the old items whose name the new ones lack.
// Items ending in "=deleted" go last, after they have already kept out the old item of that name:
// old "a=1;b=2" with new "a=deleted;c=3" gives "c=3; b=2". Both arguments are changed: cookies
// takes the result and newCookies loses its spaces. Positions and array indexes count from 1, and
// -1 means not found.
TextValue CookieMerge(TextValue& cookies, TextValue& newCookies) {
  cookies = vq::RemoveSpaces(cookies);
  newCookies = vq::RemoveSpaces(newCookies);
  const TextArray oldItems = vq::SplitText(cookies, ";");
  TextArray merged = vq::SplitText(newCookies, ";");

  const std::int32_t oldCount = vq::ElementCount(oldItems);
  for (std::int32_t index = 1; index <= oldCount; ++index) {
    const TextValue name = CookieName(oldItems.At(index));
    if (!CookieNameExists(merged, name)) merged.Append(oldItems.At(index));
  }

  cookies = TextValue();
  const std::int32_t mergedCount = vq::ElementCount(merged);
  for (std::int32_t index = 1; index <= mergedCount; ++index) {
    const TextValue& member = merged.At(index);
    if (vq::CompareTexts(vq::TextRight(member, 8), "=deleted") != 0) {
      cookies = vq::ConcatTexts({cookies, member, "; "});
    }
  }
  cookies = vq::TextLeft(cookies, vq::TextLength(cookies) - 2);
  cookies = TextListDedup(cookies, "; ");
  return vq::ToText(cookies);
}

TextValue CookieName(const TextValue& item) {
  const std::int32_t p = vq::FindText(item, "=", 1, false);
  TextValue name;
  if (p != -1) {
    // p counts from 1, so p - 1 is the length before the first "=": "a=b=c" has p = 2 and the name
    // "a".
    name = vq::TextLeft(item, p - 1);
  } else {
    name = item;
  }
  return vq::TrimSpaces(name);
}

bool CookieNameExists(const TextArray& items, const TextValue& name) {
  const std::int32_t count = vq::ElementCount(items);
  for (std::int32_t index = 1; index <= count; ++index) {
    if (vq::CompareTexts(CookieName(items.At(index)), name) == 0) return true;
  }
  return false;
}

// Compares whole pieces, so "a=1; a=2" keeps both and only an exact repeat goes; the first
// occurrence keeps its place.
TextValue TextListDedup(const TextValue& list, const TextValue& separator) {
  const TextArray pieces = vq::SplitText(list, separator);
  TextArray seen;
  TextValue result;
  const std::int32_t count = vq::ElementCount(pieces);
  for (std::int32_t index = 1; index <= count; ++index) {
    const TextValue& piece = pieces.At(index);
    if (TextArrayFind(seen, piece) == -1) {
      seen.Append(piece);
      result = vq::ConcatTexts({result, piece, separator});
    }
  }
  // Each kept piece brought its own separator, so one is cut from the end.
  return vq::TextLeft(result, vq::TextLength(result) - vq::TextLength(separator));
}

std::int32_t TextArrayFind(const TextArray& array, const TextValue& sought) {
  const std::int32_t count = vq::ElementCount(array);
  for (std::int32_t index = 1; index <= count; ++index) {
    if (vq::CompareTexts(array.At(index), sought) == 0) return index;
  }
  return -1;
}

}  // namespace vq::reference
