// SPDX-License-Identifier: MIT
#include "web/cookie_merge.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "text/text_keyed_split.h"
#include "text/text_ops.h"
#include "web/text_set.h"

namespace vq {
namespace {

constexpr std::string_view kDeletionMarker = "=deleted";
constexpr std::string_view kItemSeparator = "; ";

// Rightmost 8 bytes equal to "=deleted"; a shorter item is compared whole, which never matches.
bool IsDeletionMarker(std::string_view item) { return item.ends_with(kDeletionMarker); }

// The members' texts joined by separator, in one block of the final size.
template <typename TextOf>
TextValue Join(const std::vector<std::uint32_t>& members, const TextOf& textOf,
               std::string_view separator) {
  if (members.empty()) return {};
  std::size_t total = separator.size() * (members.size() - 1);
  for (const std::uint32_t ref : members) total += textOf(ref).size();
  TextValue joined(total, '\0');
  char* out = joined.data();
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (i != 0) out = std::copy(separator.begin(), separator.end(), out);
    const std::string_view member = textOf(members[i]);
    out = std::copy(member.begin(), member.end(), out);
  }
  return joined;
}

}  // namespace

TextValue CookieMerge(TextValue& cookies, TextValue& newCookies) {
  RemoveSpacesInPlace(cookies);
  RemoveSpacesInPlace(newCookies);
  // Without blanks a key needs no trimming to be the item's CookieName. Both texts stay
  // unchanged until the result is made: the items view into them.
  const std::vector<KeyedPiece> newItems = SplitKeyedText(newCookies, ';', '=');
  const std::vector<KeyedPiece> oldItems = SplitKeyedText(cookies, ';', '=');
  const auto newCount = static_cast<std::uint32_t>(newItems.size());
  // An item is referred to by its index among the new items, then among the old ones.
  const auto itemOf = [&](std::uint32_t ref) -> const KeyedPiece& {
    return ref < newCount ? newItems[ref] : oldItems[ref - newCount];
  };
  const auto nameOf = [&](std::uint32_t ref) { return itemOf(ref).key; };
  const auto textOf = [&](std::uint32_t ref) { return itemOf(ref).piece; };

  // The merged list is the new items followed by every old item whose name it does not hold
  // yet, old items already taken in included: one set of the names it holds answers each of
  // those questions, so among old items of one name the first wins, as it would by walking
  // the list. Deletion markers are left out of what is written only after they have kept
  // later old items of their name out.
  TextSet names(newItems.size() + oldItems.size(), nameOf);
  std::vector<std::uint32_t> firstOfName(newCount);  // the first new item of the same name
  std::vector<bool> nameRepeated(newCount);          // by first item: its name comes again
  for (std::uint32_t ref = 0; ref < newCount; ++ref) {
    const auto [first, inserted] = names.Insert(ref, nameOf(ref));
    firstOfName[ref] = first;
    if (!inserted) nameRepeated[first] = true;
  }

  std::vector<std::uint32_t> members;
  members.reserve(newItems.size() + oldItems.size());
  // Two old members have different names, and no old member shares a name with a new item,
  // so only new items whose name comes again among the new ones can repeat byte for byte:
  // only those are looked up among the members seen by the deduplication.
  std::size_t mayRepeat = 0;
  for (std::uint32_t ref = 0; ref < newCount; ++ref) {
    if (IsDeletionMarker(textOf(ref))) continue;
    members.push_back(ref);
    mayRepeat += nameRepeated[firstOfName[ref]];
  }
  for (std::uint32_t ref = newCount; ref < newCount + oldItems.size(); ++ref) {
    if (names.Insert(ref, nameOf(ref)).second && !IsDeletionMarker(textOf(ref))) {
      members.push_back(ref);
    }
  }

  // Joined by "; " with the last separator cut off, an empty last member leaves the text
  // ending in a separator, which the split of the deduplication does not count as a piece.
  if (!members.empty() && textOf(members.back()).empty()) members.pop_back();
  if (mayRepeat != 0) {
    TextSet seen(mayRepeat, textOf);
    std::size_t kept = 0;
    for (const std::uint32_t ref : members) {
      if (ref < newCount && nameRepeated[firstOfName[ref]] && !seen.Insert(ref, textOf(ref)).second)
        continue;
      members[kept++] = ref;
    }
    members.resize(kept);
  }

  TextValue merged = Join(members, textOf, kItemSeparator);
  cookies = merged;
  return merged;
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
  const auto pieceOf = [&](std::uint32_t ref) -> std::string_view { return pieces.At(ref + 1); };
  // A set of the members seen so far in place of a walk over them.
  TextSet seen(pieces.Elements().size(), pieceOf);
  std::vector<std::uint32_t> kept;
  kept.reserve(pieces.Elements().size());
  for (std::uint32_t ref = 0; ref < pieces.Elements().size(); ++ref) {
    if (seen.Insert(ref, pieceOf(ref)).second) kept.push_back(ref);
  }
  return Join(kept, pieceOf, separator);
}

std::int32_t TextArrayFind(const TextArray& array, std::string_view sought) {
  for (std::int32_t index = 1; index <= array.ElementCount(); ++index) {
    if (CompareTexts(array.At(index), sought) == 0) return index;
  }
  return -1;
}

}  // namespace vq
