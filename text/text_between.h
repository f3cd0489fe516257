// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <string_view>

#include "text/text_value.h"

namespace vq {

// The text after the first left marker (searched from startPosition, below 1 meaning the first
// byte) and before the next right marker after it; empty when either is missing. "#引号" (GBK)
// in a marker stands for a double quote. Markers match regardless of ASCII case unless
// caseSensitive.
TextValue TextBetween(std::string_view text, std::string_view left, std::string_view right,
                      std::int32_t startPosition = 0, bool caseSensitive = false);

}  // namespace vq
