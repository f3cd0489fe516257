// SPDX-License-Identifier: MIT
#include "app/share_text.h"

#include <cstddef>
#include <utility>

#include "app/gbk_unit.h"

namespace vq {
namespace {

// Finds http and https addresses in pasted GBK text and tells whether a text is blank.
// AddressesInShareText goes from left to right, using SchemeLength to spot a scheme, AuthorityEnd
// to pass the host and EndsAddress to find the end of the rest, then strips closing punctuation.
// AddressInShareText keeps the first result. The functions share no state.
constexpr std::string_view kFullWidthBlank = "\xA1\xA1";

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // Only text is folded to lower case, so a prefix with a capital letter in it would never
    // match.
    if (c != prefix[i]) return false;
  }
  return true;
}

std::size_t SchemeLength(std::string_view rest) {
  if (StartsWithIgnoringCase(rest, "http://")) return 7;
  if (StartsWithIgnoringCase(rest, "https://")) return 8;
  return 0;
}

bool EndsAddress(unsigned char byte) {
  if (byte <= 0x20 || byte >= 0x7F) return true;
  switch (byte) {
    case '"':
    case '<':
    case '>':
    case '\\':
    case '^':
    case '`':
    case '{':
    case '|':
    case '}':
      return true;
    default:
      return false;
  }
}

bool IsTrailingPunctuation(char c) {
  switch (c) {
    case '.':
    case ',':
    case ';':
    case ':':
    case '!':
    case '?':
    case ')':
    case ']':
    case '}':
    case '\'':
      return true;
    default:
      return false;
  }
}

// Where the host and port that start at from end. Unlike a path, they go on past a character
// beyond ASCII: cut there, "http://www.例子.com/x" would name another host, "http://www". Such a
// host is refused when it is sent.
std::size_t AuthorityEnd(std::string_view text, std::size_t from) {
  std::size_t end = from;
  while (end < text.size()) {
    const auto byte = static_cast<unsigned char>(text[end]);
    if (byte < 0x80) {
      if (EndsAddress(byte) || byte == '/' || byte == '?' || byte == '#') break;
      ++end;
    } else {
      // Tested before the unit is stepped over, since A1 A1 would otherwise be taken into the host
      // like other double-byte characters.
      if (text.substr(end, 2) == kFullWidthBlank) break;
      end += detail::GbkUnit(text.substr(end));
    }
  }
  return end;
}

}  // namespace

std::vector<TextValue> AddressesInShareText(std::string_view text) {
  std::vector<TextValue> addresses;
  std::size_t i = 0;
  while (i < text.size()) {
    // A double-byte unit is stepped over whole: its trail byte may look like an ASCII letter.
    if (static_cast<unsigned char>(text[i]) >= 0x80) {
      i += 2;
      continue;
    }
    const std::size_t scheme = SchemeLength(text.substr(i));
    if (scheme == 0) {
      ++i;
      continue;
    }
    std::size_t end = AuthorityEnd(text, i + scheme);
    while (end < text.size() && !EndsAddress(static_cast<unsigned char>(text[end]))) ++end;
    while (end > i + scheme && IsTrailingPunctuation(text[end - 1])) --end;
    if (end > i + scheme) {
      addresses.emplace_back(text.substr(i, end - i));
      i = end;
      continue;
    }
    i += scheme;
  }
  return addresses;
}

TextValue AddressInShareText(std::string_view text) {
  std::vector<TextValue> addresses = AddressesInShareText(text);
  return addresses.empty() ? TextValue(text) : std::move(addresses.front());
}

bool IsBlankText(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    switch (text[i]) {
      case ' ':
      case '\t':
      case '\r':
      case '\v':
      case '\f':
        continue;
      case '\xA1':
        // A lone A1 is not blank. The extra step and the loop's own together pass both bytes;
        // without it the second A1 would be tested as the start of another pair.
        if (i + 1 < text.size() && text[i + 1] == '\xA1') {
          ++i;
          continue;
        }
        return false;
      default:
        return false;
    }
  }
  return true;
}

}  // namespace vq
