// SPDX-License-Identifier: MIT
#pragma once
// The command line's default reading written out plainly, one character per loop turn, for the
// fuzz target that checks the real one: share texts, the preview attribute, its character
// references and the wire form of an address. Header-only: it converts with the application's
// GBK converters, which the other references do not need.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/gbk_convert.h"
#include "tests/reference/page_reference.h"
#include "tests/reference/text_reference.h"

namespace vq::reference {
namespace reading_detail {

// Finds addresses in share texts, reads the preview picture's address out of a page, and writes
// the path and query of an address in escaped form. ReadPreview lets ReadPageText choose between
// UTF-8 and GBK; that choice then governs both the marker search and how DecodedReferences writes
// characters through Replaced and InPage. WirePathAndQuery is told the encoding by its caller,
// while ShareAddresses takes GBK only. Nothing is shared between calls except constant tables.
inline std::string Hex(unsigned char byte) {
  static const char* digits = "0123456789ABCDEF";
  return std::string{'%', digits[byte / 16], digits[byte % 16]};
}

inline bool Lower(char c) { return c >= 'a' && c <= 'z'; }
inline bool Upper(char c) { return c >= 'A' && c <= 'Z'; }
inline bool Digit(char c) { return c >= '0' && c <= '9'; }
inline char Folded(char c) { return Upper(c) ? static_cast<char>(c - 'A' + 'a') : c; }

// Only the text is folded, so word must be given in lower case.
inline bool StartsFolded(std::string_view text, std::size_t at, std::string_view word) {
  if (at + word.size() > text.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (Folded(text[at + i]) != word[i]) return false;
  }
  return true;
}

// Division and remainder by 64 stand for the six-bit shifts: 0x20AC gives 0xE0 + 2, 0x80 + 2 and
// 0x80 + 44, the bytes E2 82 AC. The range is not checked here; Replaced has already limited it.
inline std::string Utf8(std::uint32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 + c / 64);
    out += static_cast<char>(0x80 + c % 64);
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 + c / 4096);
    out += static_cast<char>(0x80 + c / 64 % 64);
    out += static_cast<char>(0x80 + c % 64);
  } else {
    out += static_cast<char>(0xF0 + c / 262144);
    out += static_cast<char>(0x80 + c / 4096 % 64);
    out += static_cast<char>(0x80 + c / 64 % 64);
    out += static_cast<char>(0x80 + c % 64);
  }
  return out;
}

// Control characters are escaped from their UTF-8 bytes whatever the page's encoding, so 0x81
// becomes "%C2%81". Other non-ASCII characters stay raw on a UTF-8 page and go through the GBK
// converter on any other.
inline std::string InPage(std::uint32_t c, bool utf8) {
  const bool control = c < 32 || (c >= 127 && c < 160);
  if (control) {
    std::string out;
    for (const char byte : Utf8(c)) out += Hex(static_cast<unsigned char>(byte));
    return out;
  }
  if (c < 128 || utf8) return Utf8(c);
  return Utf8ToGbkPercentEncoded(Utf8(c));
}

// Maps a reference's number to the character it yields. Zero, surrogates and numbers above
// 0x10FFFF become 0xFFFD; 0x80 to 0x9F go through the table, so 128 takes entry 0 and becomes
// 0x20AC.
inline std::uint32_t Replaced(std::uint64_t n) {
  static const std::uint32_t table[32] = {
      0x20AC, 0x81,   0x201A, 0x192,  0x201E, 0x2026, 0x2020, 0x2021, 0x2C6,  0x2030, 0x160,
      0x2039, 0x152,  0x8D,   0x17D,  0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x2DC,  0x2122, 0x161,  0x203A, 0x153,  0x9D,   0x17E,  0x178};
  if (n == 0 || n > 0x10FFFF || (n >= 0xD800 && n <= 0xDFFF)) return 0xFFFD;
  if (n >= 0x80 && n <= 0x9F) return table[n - 0x80];
  return static_cast<std::uint32_t>(n);
}

}  // namespace reading_detail

using namespace reading_detail;

struct Preview {
  int kind = 0;  // 0 none, 1 not a .jpg, 2 a .jpg
  std::string preview;
  std::string video;
};

// Every http:// or https:// address in a GBK share text.
inline std::vector<std::string> ShareAddresses(std::string_view text) {
  std::vector<std::string> found;
  std::size_t i = 0;
  while (i < text.size()) {
    if (static_cast<unsigned char>(text[i]) > 127) {
      // Skips a GBK pair whole, since its second byte can lie in the ASCII range and look like a
      // letter. A lone lead byte at the end moves i one past the size, which the loop condition
      // allows for.
      i += 2;
      continue;
    }
    std::size_t scheme = 0;
    if (StartsFolded(text, i, "http://")) scheme = 7;
    if (StartsFolded(text, i, "https://")) scheme = 8;
    if (scheme == 0) {
      i++;
      continue;
    }
    std::size_t end = i + scheme;
    bool host = true;  // until the first "/", "?" or "#": there, GBK characters go on
    while (end < text.size()) {
      const auto c = static_cast<unsigned char>(text[end]);
      // Once host is false, the test below ends the address at the first byte from 127 up, so GBK
      // characters are accepted in the host part only.
      if (c == '/' || c == '?' || c == '#') host = false;
      if (host && c >= 128) {
        const auto next = end + 1 < text.size() ? static_cast<unsigned char>(text[end + 1]) : 0;
        if (c == 0xA1 && next == 0xA1) break;  // a full-width blank
        const bool pair = c >= 0x81 && c <= 0xFE && next >= 0x40 && next <= 0xFE && next != 0x7F;
        // A byte that forms no valid pair still belongs to the host, but counts alone so that the
        // next byte is judged for itself.
        end += pair ? 2 : 1;
        continue;
      }
      if (c <= 32 || c >= 127 ||
          std::string_view("\"<>\\^`{|}").find(static_cast<char>(c)) != std::string_view::npos)
        break;
      end++;
    }
    while (end > i + scheme &&
           std::string_view(".,;:!?)]}'").find(text[end - 1]) != std::string_view::npos)
      end--;
    if (end == i + scheme) {
      i += scheme;
      continue;
    }
    found.emplace_back(text.substr(i, end - i));
    i = end;
  }
  return found;
}

// The references of an attribute value decoded into the page's encoding (utf8 or GBK).
inline std::string DecodedReferences(std::string_view value, bool utf8) {
  // Longest first, so "quot" is tried before a shorter name could match.
  struct Name {
    const char* text;
    char character;
    bool bare;  // counts without ";"
  };
  static const Name names[] = {{"QUOT", '"', true}, {"quot", '"', true}, {"apos", '\'', false},
                               {"AMP", '&', true},  {"amp", '&', true},  {"LT", '<', true},
                               {"lt", '<', true},   {"GT", '>', true},   {"gt", '>', true}};
  std::string out;
  std::size_t i = 0;
  while (i < value.size()) {
    if (value[i] != '&') {
      out += value[i++];
      continue;
    }
    const std::size_t after = i + 1;
    if (after < value.size() && value[after] == '#') {
      std::size_t p = after + 1;
      const bool hex = p < value.size() && (value[p] == 'x' || value[p] == 'X');
      if (hex) p++;
      std::uint64_t n = 0;
      std::size_t digits = 0;
      for (; p < value.size(); p++) {
        int d = -1;
        const char c = value[p];
        if (Digit(c)) d = c - '0';
        if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        if (d < 0) break;
        digits++;
        // n stops growing once it passes 0x10FFFF, so a long run of digits cannot overflow, yet
        // the digits are still consumed. Replaced then turns the number into 0xFFFD.
        if (n <= 0x10FFFF) n = n * (hex ? 16 : 10) + static_cast<std::uint64_t>(d);
      }
      // Without digits only the "&" is copied and the scan goes on behind it, so "&#x;" comes out
      // unchanged.
      if (digits == 0) {
        out += '&';
        i++;
        continue;
      }
      // The ";" is optional after a number: "&#65;B" and "&#65 B" both decode the 65, and the ";"
      // is swallowed.
      if (p < value.size() && value[p] == ';') p++;
      out += InPage(Replaced(n), utf8);
      i = p;
      continue;
    }
    bool done = false;
    for (const Name& name : names) {
      const std::string_view text = name.text;
      if (value.substr(after, text.size()) != text) continue;
      const std::size_t end = after + text.size();
      if (end < value.size() && value[end] == ';') {
        out += name.character;
        i = end + 1;
        // Without ";" a bare name counts only if no "=", letter or digit follows. So "&lt" at the
        // end becomes "<", while "&lt=1" and "&ltx" stay as they are, which keeps query parameters
        // with such names intact.
        done = true;
      } else if (name.bare && !(end < value.size() && (value[end] == '=' || Digit(value[end]) ||
                                                       Lower(value[end]) || Upper(value[end])))) {
        out += name.character;
        i = end;
        done = true;
      }
      break;
    }
    if (!done) {
      out += '&';
      i++;
    }
  }
  return out;
}

inline Preview ReadPreview(std::string_view body) {
  const std::string marker = "class=\"video-preview\" src=\"";
  const PageText page = ReadPageText(body);
  std::size_t at = std::string_view::npos;
  if (page.utf8) {
    at = FindBytes(page.text, marker, 0, true);
  } else {
    // FindText steps over GBK pairs whole, so the marker cannot match from the middle of a
    // character. Its position counts from 1, hence the subtraction.
    const std::int32_t position = FindText(page.text, marker, 1, true);
    if (position != -1) at = static_cast<std::size_t>(position - 1);
  }
  Preview result;
  if (at == std::string_view::npos) return result;
  const std::size_t start = at + marker.size();
  std::size_t end = start;
  while (end < page.text.size() && page.text[end] != '"') end++;
  // An attribute with no closing quote counts as no preview: kind stays 0.
  if (end == page.text.size()) return result;
  std::string value = DecodedReferences(page.text.substr(start, end - start), page.utf8);
  // Trimming comes after decoding, so a blank written as a reference, such as "&#32;", is trimmed
  // too.
  std::size_t first = 0;
  std::size_t last = value.size();
  while (first < last && static_cast<unsigned char>(value[first]) <= 32) first++;
  while (last > first && static_cast<unsigned char>(value[last - 1]) <= 32) last--;
  for (std::size_t i = first; i < last; i++) {
    const auto c = static_cast<unsigned char>(value[i]);
    // Control bytes left inside the value are escaped: a tab between "a" and "b" gives "a%09b".
    result.preview += (c < 32 || c == 127) ? Hex(c) : std::string(1, value[i]);
  }
  if (result.preview.empty()) return result;
  const std::size_t picture = FindBytes(result.preview, ".jpg", 0, true);
  if (picture == std::string::npos) {
    result.kind = 1;
    return result;
  }
  result.kind = 2;
  // Everything from the first ".jpg" on is replaced, a query included: "p/1.jpg?x=2" gives
  // "p/1.mp4".
  result.video = result.preview.substr(0, picture) + ".mp4";
  return result;
}

// The path and query of an address (what follows its host), in the wire form: utf8 says what the
// text is (else GBK), gbkQuery that a GBK query stays GBK.
inline std::string WirePathAndQuery(std::string_view rest, bool utf8, bool gbkQuery) {
  std::string out;
  bool inQuery = false;
  std::size_t i = 0;
  while (i < rest.size() && rest[i] != '#') {
    const char c = rest[i];
    // Only the first "?" opens the query; a later one runs through the steps below and comes out
    // unescaped.
    if (c == '?' && !inQuery) {
      inQuery = true;
      out += '?';
      i++;
      continue;
    }
    std::string character(1, c);
    std::size_t length = 1;
    if (static_cast<unsigned char>(c) >= 128 && !utf8) {
      // One GBK unit: a lead byte and a trail byte that fits, else the byte alone.
      const auto lead = static_cast<unsigned char>(c);
      const auto trail = i + 1 < rest.size() ? static_cast<unsigned char>(rest[i + 1]) : 0;
      if (lead >= 0x81 && lead <= 0xFE && trail >= 0x40 && trail <= 0xFE && trail != 0x7F)
        length = 2;
      character = std::string(rest.substr(i, length));
      // GBK characters are turned into UTF-8 before escaping, except in a query that has to stay
      // GBK.
      if (!(inQuery && gbkQuery)) {
        const std::string converted = GbkToUtf8(character);
        // A converted text of "?" is taken as no conversion, and the original bytes are escaped
        // instead.
        if (converted != "?") character = converted;
      }
    }
    const std::string_view marked = inQuery ? "\"<>'" : "\"<>`{}";
    for (const char byte : character) {
      const auto b = static_cast<unsigned char>(byte);
      // "%" is not among the marked characters, so escapes already present in the address are not
      // escaped a second time.
      const bool escape = b <= 32 || b >= 127 || marked.find(byte) != std::string_view::npos;
      out += escape ? Hex(b) : std::string(1, byte);
    }
    i += length;
  }
  // The result begins with "/" in every case: empty input gives "/", and "?a=1" gives "/?a=1".
  if (out.empty() || out.front() != '/') out.insert(0, "/");
  return out;
}

}  // namespace vq::reference
