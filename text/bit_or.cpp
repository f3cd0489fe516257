// SPDX-License-Identifier: MIT
#include "text/text_ops.h"

namespace vq {

std::uint32_t BitOr(std::initializer_list<std::uint32_t> values) {
  std::uint32_t result = 0;
  for (const std::uint32_t value : values) result |= value;
  return result;
}

}  // namespace vq
