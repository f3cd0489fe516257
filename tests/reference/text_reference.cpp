// SPDX-License-Identifier: MIT
#include "tests/reference/text_reference.h"

#include <cstddef>

namespace vq::reference {

namespace {

using Index = std::int64_t;

// Unsigned, because plain char may be signed and a lead byte would then compare below 0x80. p must
// lie inside the text.
unsigned char Byte(std::string_view text, Index p) {
  return static_cast<unsigned char>(text[static_cast<std::size_t>(p)]);
}

// Signed, so that lengths mix with the -1 used as a marker without wrapping.
Index Length(std::string_view text) { return static_cast<Index>(text.size()); }

bool IsLead(std::string_view text, Index p) { return Byte(text, p) >= 0x80; }

// A lead byte directly followed by the end of the text.
bool IsIncomplete(std::string_view text, Index p) {
  return IsLead(text, p) && p + 1 == Length(text);
}

// Any byte from 0x80 up takes the next one with it, whatever that is. At the last byte this would
// step past the end, which is why the loops test IsIncomplete first.
Index UnitLength(std::string_view text, Index p) { return IsLead(text, p) ? 2 : 1; }

unsigned char Lower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

// Reads without a bounds check; the caller must have made sure that p + Length(sought) fits in the
// text.
bool Matches(std::string_view text, Index p, std::string_view sought, bool ignoreCase) {
  for (Index i = 0; i < Length(sought); ++i) {
    unsigned char a = Byte(text, p + i);
    unsigned char b = Byte(sought, i);
    if (ignoreCase) {
      a = Lower(a);
      b = Lower(b);
    }
    if (a != b) return false;
  }
  return true;
}

// Turns a position counted from 1 into an offset from 0: 3 becomes 2, while 0 and negative values
// become 0. There is no upper limit, so callers compare the result with the length.
Index StartIndex(std::optional<std::int32_t> start, Index omitted) {
  if (!start) return omitted;
  const Index s = static_cast<Index>(*start) - 1;
  return s < 0 ? 0 : s;
}

bool IsSpaceUnit(std::string_view text, Index p) {
  if (Byte(text, p) == 0x20) return true;
  return Byte(text, p) == 0xA1 && p + 1 < Length(text) && Byte(text, p + 1) == 0xA1;
}

}  // namespace

std::int32_t FindText(std::string_view text, std::string_view sought,
                      std::optional<std::int32_t> start, bool ignoreCase) {
  const Index s = StartIndex(start, 0);
  // Comes before the test for an empty sought, so a start beyond the text gives -1 even then. An
  // empty sought otherwise gives 1, wherever the search starts.
  if (s >= Length(text)) return -1;
  if (sought.empty()) return 1;
  // Steps by unit, so a trail byte is never a starting point: "A" is not found in the pair B0 41.
  for (Index p = s; p + Length(sought) <= Length(text); p += UnitLength(text, p)) {
    if (IsIncomplete(text, p)) break;
    if (Matches(text, p, sought, ignoreCase)) return static_cast<std::int32_t>(p + 1);
  }
  return -1;
}

std::int32_t FindTextBackward(std::string_view text, std::string_view sought,
                              std::optional<std::int32_t> start, bool ignoreCase) {
  // Here start bounds the region from the right, and a match must lie wholly before it. With
  // "abcabc" and "abc", no start gives 4, but start 5 leaves a region of 4 bytes and gives 1.
  Index region = StartIndex(start, Length(text));
  if (region > Length(text)) region = Length(text);
  if (region == 0) return -1;
  if (sought.empty()) return 1;
  Index last = -1;
  // Walks forwards even though the last match is wanted: whether a byte is a lead or a trail can
  // only be told from the beginning of the text.
  for (Index p = 0; p + Length(sought) <= region; p += UnitLength(text, p)) {
    if (IsIncomplete(text, p)) break;
    if (Matches(text, p, sought, ignoreCase)) last = p;
  }
  return last < 0 ? -1 : static_cast<std::int32_t>(last + 1);
}

TextValue ReplaceText(std::string_view text, std::string_view sought, std::string_view replacement,
                      std::optional<std::int32_t> start, std::optional<std::int32_t> count,
                      bool caseSensitive) {
  const Index s = StartIndex(start, 0);
  Index remaining = (count && *count >= 0) ? *count : -1;  // -1: unlimited
  if (text.empty() || sought.empty() || s >= Length(text) || remaining == 0) {
    return TextValue(text);
  }
  TextValue result(text.substr(0, static_cast<std::size_t>(s)));
  Index p = s;
  while (remaining != 0 && p + Length(sought) <= Length(text)) {
    if (IsIncomplete(text, p)) return result;  // dropped
    if (Matches(text, p, sought, !caseSensitive)) {
      result.append(replacement);
      // Moves past the match in the source, so inserted text is not searched again: replacing "aa"
      // with "a" in "aaa" gives "aa".
      p += Length(sought);
      if (remaining > 0) --remaining;
      continue;
    }
    const Index unit = UnitLength(text, p);
    result.append(text.substr(static_cast<std::size_t>(p), static_cast<std::size_t>(unit)));
    p += unit;
  }
  // Copies what the loop did not reach: a tail shorter than sought, or all the rest once count is
  // used up. A lone lead byte at the end therefore survives when sought is longer than one byte.
  if (p < Length(text)) result.append(text.substr(static_cast<std::size_t>(p)));
  return result;
}

TextArray SplitText(std::string_view text, std::string_view separator,
                    std::optional<std::int32_t> maximum) {
  // A negative maximum counts as 0 and gives an empty array, unlike the count of ReplaceText,
  // where a negative value means no limit.
  Index remaining = maximum ? (*maximum < 0 ? 0 : *maximum) : -1;  // -1: unlimited
  TextArray result;
  if (text.empty() || remaining == 0) return result;
  if (separator.empty()) {
    result.Append(TextValue(text));
    return result;
  }
  Index piece = 0;
  Index p = 0;
  while (p + Length(separator) <= Length(text)) {
    if (IsIncomplete(text, p)) break;
    if (Matches(text, p, separator, false)) {
      result.Append(TextValue(
          text.substr(static_cast<std::size_t>(piece), static_cast<std::size_t>(p - piece))));
      p += Length(separator);
      piece = p;
      if (remaining > 0) {
        --remaining;
        // Reaching the maximum discards the remaining text: "a,b,c" split at "," with maximum 2
        // gives "a" and "b".
        if (remaining == 0) return result;
      }
      continue;
    }
    p += UnitLength(text, p);
  }
  // A separator at the end adds no empty piece, so "a,b," gives two pieces; "a,,b" does keep the
  // empty one in the middle.
  if (piece < Length(text)) result.Append(TextValue(text.substr(static_cast<std::size_t>(piece))));
  return result;
}

TextValue TrimSpaces(std::string_view text) {
  Index p = 0;
  while (p < Length(text) && IsSpaceUnit(text, p)) p += UnitLength(text, p);
  const Index begin = p;
  Index runStart = -1;  // start of the current run of spaces, -1 outside one
  while (p < Length(text)) {
    if (IsIncomplete(text, p)) {
      // Replaces the start of any run already open, so spaces standing just before the cut-off
      // byte are kept.
      runStart = p;  // the text is cut just before it
      break;
    }
    if (IsSpaceUnit(text, p)) {
      if (runStart < 0) runStart = p;
    } else {
      runStart = -1;
    }
    p += UnitLength(text, p);
  }
  const Index end = runStart < 0 ? Length(text) : runStart;
  return TextValue(
      text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin)));
}

// Removes the one-byte blank and the pair A1 A1 wherever they stand, and drops a lone lead byte at
// the end.
TextValue RemoveSpaces(std::string_view text) {
  TextValue result;
  for (Index p = 0; p < Length(text); p += UnitLength(text, p)) {
    if (IsIncomplete(text, p)) break;
    if (IsSpaceUnit(text, p)) continue;
    result.append(
        text.substr(static_cast<std::size_t>(p), static_cast<std::size_t>(UnitLength(text, p))));
  }
  return result;
}

TextValue ToLowerCase(std::string_view text) {
  TextValue result;
  Index p = 0;
  for (; p < Length(text); p += UnitLength(text, p)) {
    if (IsIncomplete(text, p)) break;
    if (IsLead(text, p)) {
      // Pairs are copied untouched, because a trail byte may have the value of a capital letter
      // and folding it would make another character.
      result.append(text.substr(static_cast<std::size_t>(p), 2));
    } else {
      result.push_back(static_cast<char>(Lower(Byte(text, p))));
    }
  }
  if (p < Length(text)) result.append(text.substr(static_cast<std::size_t>(p)));  // stays
  return result;
}

std::int32_t ToInteger(std::string_view text) {
  TextValue folded;
  for (Index p = 0; p < Length(text); p += UnitLength(text, p)) {
    if (IsIncomplete(text, p)) break;
    if (!IsLead(text, p)) {
      folded.push_back(static_cast<char>(Byte(text, p)));
      continue;
    }
    const unsigned char lead = Byte(text, p);
    const unsigned char second = Byte(text, p + 1);
    if (lead == 0xA3 && second >= 0xA1 && second <= 0xFE) {
      // Folds a full-width form to its ASCII byte: A3 B5 becomes 0x35, the digit "5".
      folded.push_back(static_cast<char>(second - 0x80));
    } else if (lead == 0xA1 && second == 0xA1) {
      folded.push_back(' ');
    } else if (lead == 0xA1 && second == 0xAB) {
      folded.push_back('~');
    } else if (lead == 0xA1 && (second == 0xEE || second == 0xEF)) {
      folded.push_back('*');
    } else {
      folded.append(text.substr(static_cast<std::size_t>(p), 2));
    }
  }
  std::size_t i = 0;
  while (i < folded.size() && (folded[i] == ' ' || (folded[i] >= 0x09 && folded[i] <= 0x0D))) {
    ++i;
  }
  bool negative = false;
  if (i < folded.size() && (folded[i] == '+' || folded[i] == '-')) {
    negative = folded[i] == '-';
    ++i;
  }
  std::int64_t value = 0;
  for (; i < folded.size() && folded[i] >= '0' && folded[i] <= '9'; ++i) {
    // Reducing at each digit keeps the value within 32 bits however long the number is:
    // "4294967297" gives 1.
    value = (value * 10 + (folded[i] - '0')) % (std::int64_t{1} << 32);
  }
  // Two's complement negation: 1 becomes 2^32 - 1, which the casts below turn into -1. The outer
  // remainder brings a negated 0 back to 0.
  if (negative) value = ((std::int64_t{1} << 32) - value) % (std::int64_t{1} << 32);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

}  // namespace vq::reference
