// SPDX-License-Identifier: MIT
#pragma once
// ASCII case, for names compared without regard to it (header names, library names) and for the
// text library's own folding: only A-Z change; every other byte, GBK bytes included, stays as it
// is, whatever the C locale.
#include <algorithm>
#include <string>
#include <string_view>

namespace vq {

constexpr unsigned char AsciiLower(unsigned char byte) {
  return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte + ('a' - 'A')) : byte;
}

constexpr char AsciiLower(char c) {
  return static_cast<char>(AsciiLower(static_cast<unsigned char>(c)));
}

constexpr bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return AsciiLower(x) == AsciiLower(y);
         });
}

// Every byte through AsciiLower; unlike ToLowerCase, no unit is stepped over.
inline std::string AsciiLowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiLower(c);
  return out;
}

}  // namespace vq
