// SPDX-License-Identifier: MIT
#include "app/cli/base64.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace vq::cli {

std::string Base64Encode(std::string_view bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  const auto byte = [&](std::size_t at) {
    // Where char is signed, a byte from 0x80 up would widen to a negative number and spill ones
    // over the rest of the group; the unsigned cast prevents that.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at]));
  };
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t group = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
    out += kAlphabet[group >> 18 & 63];
    out += kAlphabet[group >> 12 & 63];
    out += kAlphabet[group >> 6 & 63];
    out += kAlphabet[group & 63];
  }
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    // Missing bytes count as zero bits: "M" gives "TQ==".
    const std::uint32_t group = byte(i) << 16 | (rest == 2 ? byte(i + 1) << 8 : 0);
    out += kAlphabet[group >> 18 & 63];
    out += kAlphabet[group >> 12 & 63];
    out += rest == 2 ? kAlphabet[group >> 6 & 63] : '=';
    out += '=';
  }
  return out;
}

}  // namespace vq::cli

namespace vq::cli {

std::string Base64Stream::Feed(std::string_view bytes) {
  std::string out;
  if (!carry_.empty()) {
    const std::size_t take = std::min(bytes.size(), 3 - carry_.size());
    carry_.append(bytes.substr(0, take));
    bytes.remove_prefix(take);
    // The piece was too short to fill the group and is now wholly in carry_, so nothing is left to
    // encode.
    if (carry_.size() < 3) return out;
    out = Base64Encode(carry_);
    carry_.clear();
  }
  const std::size_t whole = bytes.size() / 3 * 3;
  out += Base64Encode(bytes.substr(0, whole));
  // Keeps the rest below three bytes. After "ab" and then "cdef", the text for "abc" and "def" is
  // out and carry_ is empty.
  carry_.assign(bytes.substr(whole));
  return out;
}

// Padding may stand only at the end of the text, so this comes after the last Feed. Clearing
// carry_ lets the object start a new stream.
std::string Base64Stream::Finish() {
  std::string out = Base64Encode(carry_);
  carry_.clear();
  return out;
}

}  // namespace vq::cli
