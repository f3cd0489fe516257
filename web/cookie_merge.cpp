#include "web/cookie_merge.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "text/text_ops.h"
#include "text/unit_scan.h"

namespace vq {
namespace {

constexpr std::string_view kDeletionMarker = "=deleted";
constexpr std::string_view kItemSeparator = "; ";

// Rightmost 8 bytes equal to "=deleted"; a shorter item is compared whole, which never matches.
bool IsDeletionMarker(std::string_view item) { return item.ends_with(kDeletionMarker); }

std::uint64_t Load64(const char* bytes) {
  std::uint64_t value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

std::uint64_t Load32(const char* bytes) {
  std::uint32_t value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

std::uint64_t Mix(std::uint64_t hash, std::uint64_t word) {
  hash = (hash ^ word) * 0xBF58476D1CE4E5B9u;
  return hash ^ (hash >> 29);
}

// A hash for the short texts of cookie names and items: a few word loads instead of a loop
// over the bytes (the standard library's hash takes as long for a name as the rest of its
// insert). Not keyed, like the standard one; equal hashes are always compared in full.
std::uint64_t HashText(std::string_view text) {
  const char* bytes = text.data();
  std::size_t n = text.size();
  std::uint64_t hash = (n + 1) * 0x9E3779B97F4A7C15u;
  for (; n > 16; bytes += 16, n -= 16) hash = Mix(Mix(hash, Load64(bytes)), Load64(bytes + 8));
  // The rest, 0 to 16 bytes, read as two words that may overlap.
  if (n >= 8) {
    hash = Mix(Mix(hash, Load64(bytes)), Load64(bytes + n - 8));
  } else if (n >= 4) {
    hash = Mix(hash, Load32(bytes) | (Load32(bytes + n - 4) << 32));
  } else if (n > 0) {
    const auto byte = [&](std::size_t i) {
      return static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i]));
    };
    hash = Mix(hash, byte(0) | (byte(n / 2) << 8) | (byte(n - 1) << 16));
  }
  hash = (hash ^ (hash >> 31)) * 0x94D049BB133111EBu;
  return hash ^ (hash >> 32);
}

// A set of members named by 32-bit references, compared by the texts that textOf gives for
// them (views the caller keeps alive). Sized once for the number of members it will hold:
// open addressing over a flat table of 8-byte slots, so an insert allocates nothing and
// touches one or two cache lines.
template <typename TextOf>
class TextSet {
 public:
  TextSet(std::size_t expected, TextOf textOf)
      : mask_(std::bit_ceil(expected + expected / 2 + 16) - 1),
        slots_(mask_ + 1),
        textOf_(std::move(textOf)) {}

  static std::uint64_t HashOf(std::string_view text) { return HashText(text); }

  // Asks for the slot that an insert of this hash looks at first.
  void Prefetch(std::uint64_t hash) const {
#if defined(__GNUC__)
    __builtin_prefetch(&slots_[static_cast<std::size_t>(hash) & mask_]);
#endif
  }

  // Asks for the text of the first member whose tag agrees with this hash, the one an insert
  // of it would compare with; where(ref) gives the address of a member's text.
  template <typename Where>
  void PrefetchMatch(std::uint64_t hash, const Where& where) const {
#if defined(__GNUC__)
    const std::uint32_t tag = TagOf(hash);
    for (std::size_t at = static_cast<std::size_t>(hash) & mask_;; at = (at + 1) & mask_) {
      const Slot& slot = slots_[at];
      if (slot.tag == 0) return;
      if (slot.tag == tag) {
        __builtin_prefetch(where(slot.ref));
        return;
      }
    }
#else
    (void)hash;
    (void)where;
#endif
  }

  // Adds ref, whose text is text, unless a member with an equal text is there; returns the
  // reference of the member now holding the text and whether it is ref.
  std::pair<std::uint32_t, bool> Insert(std::uint32_t ref, std::string_view text) {
    return Insert(ref, text, HashOf(text));
  }
  std::pair<std::uint32_t, bool> Insert(std::uint32_t ref, std::string_view text,
                                        std::uint64_t hash) {
    const std::uint32_t tag = TagOf(hash);
    for (std::size_t at = static_cast<std::size_t>(hash) & mask_;; at = (at + 1) & mask_) {
      Slot& slot = slots_[at];
      if (slot.tag == 0) {
        slot = Slot{tag, ref};
        return {ref, true};
      }
      if (slot.tag == tag && textOf_(slot.ref) == text) return {slot.ref, false};
    }
  }

 private:
  // The slot comes from the low bits, the tag mostly from the high ones; 0 marks a free slot.
  static std::uint32_t TagOf(std::uint64_t hash) {
    return static_cast<std::uint32_t>((hash >> 32) ^ hash) | 1u;
  }

  struct Slot {
    std::uint32_t tag = 0;
    std::uint32_t ref = 0;
  };
  std::size_t mask_;
  std::vector<Slot> slots_;
  TextOf textOf_;
};

// Inserts into a TextSet with a few of them in flight: each text is hashed and its slot asked
// for kAhead inserts before it is made, and half-way there the text it will be compared with,
// so that the random accesses into a large table and texts overlap instead of waiting one
// after the other. on(payload, result) sees the results in the order of the pushes.
template <typename Set, typename Payload, typename Where, typename OnResult>
class InsertAhead {
 public:
  InsertAhead(Set& set, Where where, OnResult on)
      : set_(set), where_(std::move(where)), on_(std::move(on)) {}

  void Push(const Payload& payload, std::uint32_t ref, std::string_view text) {
    if (count_ == kAhead) Pop();
    const std::uint64_t hash = Set::HashOf(text);
    set_.Prefetch(hash);
    ring_[(head_ + count_) % kAhead] = Pending{payload, ref, text, hash};
    ++count_;
    if (count_ > kAhead / 2) {
      set_.PrefetchMatch(ring_[(head_ + count_ - 1 - kAhead / 2) % kAhead].hash, where_);
    }
  }
  void Finish() {
    while (count_ != 0) Pop();
  }

 private:
  static constexpr std::size_t kAhead = 8;
  struct Pending {
    Payload payload;
    std::uint32_t ref;
    std::string_view text;
    std::uint64_t hash;
  };
  void Pop() {
    const Pending& pending = ring_[head_];
    head_ = (head_ + 1) % kAhead;
    --count_;
    on_(pending.payload, set_.Insert(pending.ref, pending.text, pending.hash));
  }

  Set& set_;
  Where where_;
  OnResult on_;
  std::array<Pending, kAhead> ring_{};
  std::size_t head_ = 0;
  std::size_t count_ = 0;
};

template <typename Payload, typename Set, typename Where, typename OnResult>
InsertAhead<Set, Payload, Where, OnResult> MakeInsertAhead(Set& set, Where where, OnResult on) {
  return InsertAhead<Set, Payload, Where, OnResult>(set, std::move(where), std::move(on));
}

// Where a cookie item stands in its string; texts have 32-bit lengths.
struct Item {
  std::uint32_t offset;
  std::uint32_t length;
  std::uint32_t nameLength;
};

// Calls on(item) for each item of a cookie string that holds no blank, as SplitText at ";"
// gives them, with the length of its CookieName. Without blanks a name needs no trimming, and
// the walk meets no incomplete unit (removing the blanks drops one), so one pass over the
// bytes does both jobs.
template <typename OnItem>
void ForEachItem(std::string_view text, OnItem&& on) {
  std::size_t piece = 0;
  std::size_t equals = std::string_view::npos;
  const auto item = [&](std::size_t end) {
    const std::size_t name = equals == std::string_view::npos ? end : equals;
    on(Item{static_cast<std::uint32_t>(piece), static_cast<std::uint32_t>(end - piece),
            static_cast<std::uint32_t>(name - piece)});
  };
  detail::ForEachUnitMark(text, ';', '=', [&](std::size_t at) {
    if (text[at] == '=') {
      if (equals == std::string_view::npos) equals = at;
      return;
    }
    item(at);
    piece = at + 1;
    equals = std::string_view::npos;
  });
  if (piece < text.size()) item(text.size());  // a ';' at the very end adds no empty item
}

// The length of the name of the item at offset: up to its first "=", or all of it.
std::uint32_t NameLengthAt(std::string_view text, std::uint32_t offset) {
  std::size_t end = offset;
  while (end < text.size() && text[end] != ';' && text[end] != '=') {
    end += detail::IsLeadByte(text[end]) ? 2 : 1;
  }
  return static_cast<std::uint32_t>(std::min(end, text.size()) - offset);
}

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
  const std::string_view oldText = cookies;
  const std::string_view newText = newCookies;
  // Both stay unchanged until the result is made: everything below views into them.

  std::vector<Item> newItems;
  newItems.reserve(1 + static_cast<std::size_t>(std::count(newText.begin(), newText.end(), ';')));
  ForEachItem(newText, [&](const Item& item) { newItems.push_back(item); });
  const auto newCount = static_cast<std::uint32_t>(newItems.size());
  // At most one item per ';' and one more.
  const std::size_t oldBound =
      oldText.empty()
          ? 0
          : 1 + static_cast<std::size_t>(std::count(oldText.begin(), oldText.end(), ';'));

  // A name is known by where its item starts: the offset in the new text, or kOld with the
  // offset in the old one (offsets stay below kOld: texts have 32-bit signed lengths). Its length
  // is read again from there when it has to be compared, which costs no further memory access than
  // the comparison itself.
  constexpr std::uint32_t kOld = 0x80000000u;
  const auto whereOf = [&](std::uint32_t ref) {
    return (ref < kOld ? newText : oldText).data() + (ref & ~kOld);
  };
  const auto nameOf = [&](std::uint32_t ref) {
    const std::string_view text = ref < kOld ? newText : oldText;
    const std::uint32_t offset = ref & ~kOld;
    return text.substr(offset, NameLengthAt(text, offset));
  };

  // The merged list is the new items followed by every old item whose name it does not hold
  // yet, old items already taken in included: one set of the names it holds answers each of
  // those questions, so among old items of one name the first wins, as it would by walking
  // the list. Deletion markers are left out of what is written only after they have kept
  // later old items of their name out.
  TextSet names(newItems.size() + oldBound, nameOf);
  std::vector<std::uint32_t> firstOfName(newCount);  // the first new item of the same name
  std::vector<bool> nameRepeated(newText.size());    // by item start: its name comes again
  {
    auto ahead = MakeInsertAhead<std::uint32_t>(
        names, whereOf, [&](std::uint32_t i, std::pair<std::uint32_t, bool> result) {
          firstOfName[i] = result.first;
          if (!result.second) nameRepeated[result.first] = true;
        });
    for (std::uint32_t i = 0; i < newCount; ++i) {
      const Item& item = newItems[i];
      ahead.Push(i, item.offset, newText.substr(item.offset, item.nameLength));
    }
    ahead.Finish();
  }

  // The members written: new items by index, old ones by their place in the old text.
  std::vector<Item> oldMembers;
  oldMembers.reserve(oldBound);
  {
    auto ahead = MakeInsertAhead<Item>(
        names, whereOf, [&](const Item& item, std::pair<std::uint32_t, bool> result) {
          if (result.second && !IsDeletionMarker(oldText.substr(item.offset, item.length))) {
            oldMembers.push_back(item);
          }
        });
    ForEachItem(oldText, [&](const Item& item) {
      ahead.Push(item, kOld + item.offset, oldText.substr(item.offset, item.nameLength));
    });
    ahead.Finish();
  }
  const auto textOf = [&](std::uint32_t member) {
    const Item& item = member < newCount ? newItems[member] : oldMembers[member - newCount];
    return (member < newCount ? newText : oldText).substr(item.offset, item.length);
  };
  std::vector<std::uint32_t> members;
  members.reserve(newItems.size() + oldMembers.size());
  // Two old members have different names, and no old member shares a name with a new item,
  // so only new items whose name comes again among the new ones can repeat byte for byte:
  // only those are looked up among the members seen by the deduplication.
  std::size_t mayRepeat = 0;
  for (std::uint32_t ref = 0; ref < newCount; ++ref) {
    if (IsDeletionMarker(textOf(ref))) continue;
    members.push_back(ref);
    mayRepeat += nameRepeated[firstOfName[ref]];
  }
  for (std::uint32_t i = 0; i < oldMembers.size(); ++i) members.push_back(newCount + i);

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
