// SPDX-License-Identifier: MIT
#pragma once
// Numeric and optional arguments of the text operations, read from a few option bytes of the
// input, so one input drives every argument: positions and counts around zero, inside and past
// the text, each either given or left out.
#include <cstdint>
#include <optional>
#include <string_view>

namespace vq::fuzz {

class Options {
 public:
  explicit Options(std::string_view bytes) : bytes_(bytes) {}

  // A signed 16-bit value from two bytes, or nothing when the flag bit is clear.
  std::optional<std::int32_t> Position(int index, int flagBit) const {
    if (!Flag(flagBit)) return std::nullopt;
    const auto value = static_cast<std::int16_t>(Byte(1 + 2 * index) | (Byte(2 + 2 * index) << 8));
    return value;
  }
  bool Flag(int bit) const { return (Byte(0) >> bit) & 1; }

 private:
  unsigned Byte(std::size_t at) const {
    return at < bytes_.size() ? static_cast<unsigned char>(bytes_[at]) : 0u;
  }
  std::string_view bytes_;
};

}  // namespace vq::fuzz
