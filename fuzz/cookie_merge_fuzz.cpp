// SPDX-License-Identifier: MIT
// CookieMerge against its literal transcription, and the merged string against the invariants
// of a merged cookie string. Input: the old cookie string, a zero byte, the new cookie items.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "tests/reference/cookie_reference.h"
#include "tests/reference/text_reference.h"
#include "web/cookie_merge.h"

namespace {

namespace ref = vq::reference;
using vq::fuzz::Check;

bool IsLead(char c) { return static_cast<unsigned char>(c) >= 0x80; }

bool IsDeletion(std::string_view item) { return item.ends_with("=deleted"); }

std::vector<vq::TextValue> Items(std::string_view text, std::string_view separator) {
  return ref::SplitText(text, separator).Elements();
}

// Walked unit by unit, the only blanks are the single ones after each ";" separator, and every
// ";" is such a separator (a ";" inside an item would have split it).
void CheckSeparators(const std::string& merged) {
  for (std::size_t i = 0; i < merged.size();) {
    if (IsLead(merged[i]) && i + 1 < merged.size()) {
      Check("no full-width blank in the merged string", merged.compare(i, 2, "\xA1\xA1") != 0,
            merged);
      i += 2;
      continue;
    }
    if (merged[i] == ';') {
      Check("\"; \" separates the items", i + 1 < merged.size() && merged[i + 1] == ' ', merged);
      i += 2;
      continue;
    }
    Check("no blank but the separators' own", merged[i] != ' ', merged);
    ++i;
  }
}

void CheckMerged(const std::string& merged, std::string_view oldText, std::string_view newText) {
  CheckSeparators(merged);
  const auto oldItems = Items(ref::RemoveSpaces(oldText), ";");
  const auto newItems = Items(ref::RemoveSpaces(newText), ";");
  const auto mergedItems = Items(merged, "; ");
  std::set<vq::TextValue> newNames;
  for (const auto& item : newItems) newNames.insert(ref::CookieName(item));

  std::set<vq::TextValue> seen;
  std::set<vq::TextValue> oldNamesKept;
  std::size_t nextNew = 0;
  std::size_t nextOld = 0;
  bool inOldPart = false;
  for (const auto& item : mergedItems) {
    Check("no two items are equal", seen.insert(item).second, merged);
    Check("no item ends in =deleted", !IsDeletion(item), merged);
    const vq::TextValue name = ref::CookieName(item);
    if (newNames.contains(name)) {
      // Items named by a new item are new items, in their own order, before every old one.
      Check("new items come first", !inOldPart, merged);
      while (nextNew < newItems.size() && newItems[nextNew] != item) ++nextNew;
      Check("new items keep their order", nextNew < newItems.size(), merged);
      ++nextNew;
    } else {
      inOldPart = true;
      while (nextOld < oldItems.size() && oldItems[nextOld] != item) ++nextOld;
      Check("old items keep their order", nextOld < oldItems.size(), merged);
      ++nextOld;
      Check("one old item per name", oldNamesKept.insert(name).second, merged);
      for (const auto& old : oldItems) {
        if (ref::CookieName(old) == name) {
          Check("the first old item of a name is the one kept", old == item, merged);
          break;
        }
      }
    }
  }

  // Nothing is lost: every new item but a deletion, and the first old item of every name no new
  // item carries, unless that is a deletion. An empty item standing last is the one exception.
  std::vector<vq::TextValue> wanted;
  for (const auto& item : newItems) {
    if (!IsDeletion(item)) wanted.push_back(item);
  }
  std::set<vq::TextValue> oldNames;
  for (const auto& item : oldItems) {
    const vq::TextValue name = ref::CookieName(item);
    if (newNames.contains(name) || !oldNames.insert(name).second) continue;
    if (!IsDeletion(item)) wanted.push_back(item);
  }
  for (const auto& item : wanted) {
    Check("no item is lost", seen.contains(item) || item.empty(), merged);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto fields = vq::fuzz::Fields(data, size, 2);
  vq::TextValue cookies(fields[0]);
  vq::TextValue newCookies(fields[1]);
  vq::TextValue referenceCookies(fields[0]);
  vq::TextValue referenceNewCookies(fields[1]);

  const vq::TextValue returned = vq::CookieMerge(cookies, newCookies);
  const vq::TextValue referenceReturned = ref::CookieMerge(referenceCookies, referenceNewCookies);
  vq::fuzz::CheckEqual("CookieMerge: merged string", cookies, referenceCookies);
  vq::fuzz::CheckEqual("CookieMerge: returned copy", returned, cookies);
  vq::fuzz::CheckEqual("CookieMerge: reference returned copy", referenceReturned, referenceCookies);
  vq::fuzz::CheckEqual("CookieMerge: new cookies without blanks", newCookies, referenceNewCookies);
  vq::fuzz::CheckEqual("CookieMerge: new cookies are the input without blanks", newCookies,
                       ref::RemoveSpaces(fields[1]));
  CheckMerged(cookies, fields[0], fields[1]);
  return 0;
}
