// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cstring>

#include "text/text_ops.h"

namespace vq {

std::int32_t CompareTexts(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  // An empty view may carry a null pointer, which memcmp must not receive even for zero bytes.
  if (common != 0) {
    const int order = std::memcmp(a.data(), b.data(), common);  // memcmp compares unsigned bytes
    if (order != 0) return order < 0 ? -1 : 1;
  }
  // The shared bytes are equal here, so "ab" against "abc" gives -1.
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace vq
