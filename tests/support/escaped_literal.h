// SPDX-License-Identifier: MIT
#pragma once
// Bytes as the body of a C string literal, for failure messages of the tests and the fuzzers, so
// that a reported text can be pasted into a test as it is.
#include <cstdio>
#include <string>
#include <string_view>

namespace vq::test {

inline std::string EscapedLiteral(std::string_view bytes) {
  std::string out;
  for (const unsigned char c : bytes) {
    if (c == '\\' || c == '"') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
      // A hex escape runs on over following hex digits; break the literal there.
      out += "\" \"";
    }
  }
  return out;
}

}  // namespace vq::test
