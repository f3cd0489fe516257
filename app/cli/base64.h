// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <string_view>

namespace vq::cli {

// Standard base64 (RFC 4648 alphabet, "=" padding, no line breaks).
std::string Base64Encode(std::string_view bytes);

}  // namespace vq::cli

namespace vq::cli {

// Base64 of a byte stream that arrives in pieces: each piece's text as soon as it is whole.
class Base64Stream {
 public:
  // The text for the bytes so far that make whole groups of three.
  std::string Feed(std::string_view bytes);
  // The text for the one or two bytes left over, padded; empty when none are.
  std::string Finish();

 private:
  std::string carry_;  // at most two bytes
};

}  // namespace vq::cli
