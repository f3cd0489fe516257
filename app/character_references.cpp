// SPDX-License-Identifier: MIT
#include "app/character_references.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "app/gbk_convert.h"
#include "web/percent_encode.h"

namespace vq {
namespace {

// Stands in for any reference that names no usable character: zero, a surrogate, or a number past
// kLast.
constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kLast = 0x10FFFF;

// What HTML makes of &#128; to &#159;: the characters windows-1252 has there; 0 where it has
// none and the control character stays.
constexpr char16_t kWindows1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

struct Named {
  std::string_view name;
  char character;
  bool withoutSemicolon;  // one of HTML's names that also count without their ";"
};

// The first entry whose name starts the text decides the result, so a name that begins another one
// would hide it if it came first. None does now, which leaves the order free.
constexpr Named kNamed[] = {
    {"amp", '&', true},  {"lt", '<', true},     {"gt", '>', true},
    {"quot", '"', true}, {"apos", '\'', false}, {"AMP", '&', true},
    {"LT", '<', true},   {"GT", '>', true},     {"QUOT", '"', true},
};

bool IsAsciiAlphanumeric(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A result of -1 ends the digit loop in NumericReference. Letters count only when hex is set, so
// "&#12a" stops after 12.
int DigitValue(char c, bool hex) {
  if (c >= '0' && c <= '9') return c - '0';
  if (!hex) return -1;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Encodes by range: U+20AC is below 0x10000, so it takes three bytes, E2 82 AC. Surrogates are not
// checked for here; NumericValue has already replaced them.
std::string Utf8Of(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

void Append(std::string& out, char32_t c, bool utf8) {
  // This test must come first, since a line feed is also below 0x80 and would otherwise be written
  // raw. "&#9;" comes out as "%09".
  if (IsControl(c)) {
    out += PercentEncode(Utf8Of(c), [](unsigned char) { return true; });
  } else if (c < 0x80 || utf8) {
    out += Utf8Of(c);
  } else {
    out += Utf8ToGbkPercentEncoded(Utf8Of(c));
  }
}

char32_t NumericValue(std::uint32_t number, bool overflowed) {
  if (overflowed || number > kLast || number == 0) return kReplacement;
  if (number >= 0xD800 && number <= 0xDFFF) return kReplacement;
  // 128 gives index 0 and so 0x20AC, while 129 finds a 0 in the table and stays 0x81, which Append
  // then writes in %XX form.
  if (number >= 0x80 && number <= 0x9F && kWindows1252[number - 0x80] != 0) {
    return kWindows1252[number - 0x80];
  }
  return number;
}

// The reference at value[at] ("&" there): its length, with the decoded text in out; 0 when
// none stands there.
std::size_t NumericReference(std::string_view value, std::size_t at, std::string& out, bool utf8) {
  std::size_t p = at + 2;  // after "&#"
  // A value may end right after "&#", so p is checked against the size before each read.
  const bool hex = p < value.size() && (value[p] == 'x' || value[p] == 'X');
  if (hex) ++p;
  const std::size_t digits = p;
  std::uint32_t number = 0;
  bool overflowed = false;
  for (int digit; p < value.size() && (digit = DigitValue(value[p], hex)) >= 0; ++p) {
    number = number * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
    if (number > kLast) overflowed = true;
    // Holding the number at kLast + 1 keeps the next multiplication within 32 bits. Without it a
    // long run of digits could wrap round to a valid character.
    if (overflowed) number = kLast + 1;
  }
  // No digit was read, as in "&#;" or "&#x": nothing has been appended yet, and the caller keeps
  // the "&" as text.
  if (p == digits) return 0;
  if (p < value.size() && value[p] == ';') ++p;
  Append(out, NumericValue(number, overflowed), utf8);
  return p - at;
}

std::size_t NamedReference(std::string_view value, std::size_t at, std::string& out) {
  const std::string_view rest = value.substr(at + 1);
  for (const Named& named : kNamed) {
    if (rest.substr(0, named.name.size()) != named.name) continue;
    const std::size_t end = named.name.size();
    if (end < rest.size() && rest[end] == ';') {
      out += named.character;
      // The 2 counts the "&" and the ";", so "&amp;" has length 3 + 2 = 5.
      return end + 2;
    }
    if (!named.withoutSemicolon) return 0;
    // "&lt" at the end of the value or before a space is decoded, but "&ltx" and "&lt=" are left
    // alone.
    if (end < rest.size() && (rest[end] == '=' || IsAsciiAlphanumeric(rest[end]))) return 0;
    out += named.character;
    return end + 1;
  }
  return 0;
}

}  // namespace

std::string DecodeCharacterReferences(std::string_view value, bool utf8) {
  std::string out;
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size();) {
    if (value[i] != '&') {
      out += value[i++];
      continue;
    }
    std::size_t length = 0;
    if (i + 1 < value.size() && value[i + 1] == '#') {
      length = NumericReference(value, i, out, utf8);
    } else {
      length = NamedReference(value, i, out);
    }
    // Stepping over the "&" alone keeps the loop moving, and what follows is read as ordinary
    // text. Decoded text is not read again, so "&amp;lt;" gives "&lt;".
    if (length == 0) {
      out += '&';
      length = 1;
    }
    i += length;
  }
  return out;
}

}  // namespace vq
