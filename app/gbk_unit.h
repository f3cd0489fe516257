// SPDX-License-Identifier: MIT
#pragma once
// The length of the GBK unit at the start of rest (non-empty): 2 for a lead byte with a valid
// trail byte, else 1. The converters use it to turn one undecodable unit into one "?".
#include <cstddef>
#include <string_view>

namespace vq::detail {

inline std::size_t GbkUnit(std::string_view rest) {
  const auto lead = static_cast<unsigned char>(rest[0]);
  if (lead < 0x81 || lead > 0xFE || rest.size() < 2) return 1;
  const auto trail = static_cast<unsigned char>(rest[1]);
  return (trail >= 0x40 && trail <= 0xFE && trail != 0x7F) ? 2 : 1;
}

}  // namespace vq::detail
