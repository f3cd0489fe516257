// SPDX-License-Identifier: MIT
#include "text/text_ops.h"
#include "text/internal/text_units.h"

namespace vq {

TextValue ToLowerCase(std::string_view text) {
  TextValue result(text);
  // Second bytes are skipped, so a capital letter there stays; an incomplete unit at the end
  // is a lead byte and is never a letter, so it stays as it is.
  for (std::size_t p = 0; p < result.size();) {
    const unsigned char byte = static_cast<unsigned char>(result[p]);
    if (detail::IsLeadByte(byte)) {
      p += 2;
      continue;
    }
    result[p] = static_cast<char>(AsciiLower(byte));
    ++p;
  }
  return result;
}

}  // namespace vq
