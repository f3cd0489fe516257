// SPDX-License-Identifier: MIT
#include "app/cli/tsv.h"

namespace vq::cli {

// Builds tab-separated lines in which a raw tab or line feed is always a separator, because
// TsvLine passes each field through TsvField before joining.
std::string TsvField(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass the test for
    // control characters below.
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          out += "\\x";
          out += kHex[byte >> 4];
          out += kHex[byte & 0x0F];
        } else {
          out += c;
        }
    }
  }
  return out;
}

std::string TsvLine(std::initializer_list<std::string_view> fields) {
  std::string line;
  bool first = true;
  for (const std::string_view field : fields) {
    // A flag rather than a test for an empty line, so that an empty first field still gets its
    // tab.
    if (!first) line += '\t';
    first = false;
    line += TsvField(field);
  }
  return line + "\n";
}

}  // namespace vq::cli
