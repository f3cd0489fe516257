#include "web/cookie_merge.h"

#include <string_view>
#include <unordered_set>
#include <vector>

#include "text/text_ops.h"

namespace vq {
namespace {

constexpr std::string_view kDeletionMarker = "=deleted";
constexpr std::string_view kItemSeparator = "; ";

bool IsDeletionMarker(std::string_view item) {
  return TextRight(item, TextLength(kDeletionMarker)) == kDeletionMarker;
}

}  // namespace

TextValue CookieMerge(TextValue& cookies, TextValue& newCookies) {
  cookies = RemoveSpaces(cookies);
  newCookies = RemoveSpaces(newCookies);
  const TextArray oldItems = SplitText(cookies, ";");
  const TextArray newItems = SplitText(newCookies, ";");

  // The merged list is the new items followed by every old item whose name it does not hold
  // yet, old items already taken in included. One set of the names it holds answers each of
  // those questions at once, so among old items of one name the first wins, as it would by
  // walking the list.
  std::vector<std::string_view> merged;
  merged.reserve(newItems.Elements().size() + oldItems.Elements().size());
  std::unordered_set<TextValue> names;
  names.reserve(merged.capacity());
  for (const TextValue& item : newItems.Elements()) {
    merged.push_back(item);
    names.insert(CookieName(item));
  }
  for (const TextValue& item : oldItems.Elements()) {
    if (names.insert(CookieName(item)).second) merged.push_back(item);
  }

  // Deletion markers are dropped only here, after they have kept later old items of their
  // name out of the list.
  TextValue joined;
  for (std::string_view item : merged) {
    if (IsDeletionMarker(item)) continue;
    joined.append(item);
    joined.append(kItemSeparator);
  }
  joined = TextLeft(joined, TextLength(joined) - TextLength(kItemSeparator));

  cookies = TextListDedup(joined, kItemSeparator);
  return cookies;
}

TextValue CookieName(std::string_view item) {
  const std::int32_t equals = FindText(item, "=", 1, false);
  if (equals == -1) return TrimSpaces(item);
  return TrimSpaces(TextLeft(item, equals - 1));
}

bool CookieNameExists(const TextArray& items, std::string_view name) {
  for (std::int32_t index = 1; index <= items.ElementCount(); ++index) {
    if (CompareTexts(CookieName(items.At(index)), name) == 0) return true;
  }
  return false;
}

TextValue TextListDedup(std::string_view list, std::string_view separator) {
  const TextArray pieces = SplitText(list, separator);
  // Members seen so far, as views into the pieces: a set in place of a walk over them.
  std::unordered_set<std::string_view> seen;
  seen.reserve(pieces.Elements().size());
  TextValue result;
  for (const TextValue& piece : pieces.Elements()) {
    if (!seen.insert(piece).second) continue;
    result.append(piece);
    result.append(separator);
  }
  return TextLeft(result, TextLength(result) - TextLength(separator));
}

std::int32_t TextArrayFind(const TextArray& array, std::string_view sought) {
  for (std::int32_t index = 1; index <= array.ElementCount(); ++index) {
    if (CompareTexts(array.At(index), sought) == 0) return index;
  }
  return -1;
}

}  // namespace vq
