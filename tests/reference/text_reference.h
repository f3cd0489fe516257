// SPDX-License-Identifier: MIT
#pragma once
// Literal, byte-at-a-time versions of the stepping text operations: one unit per loop turn,
// written for clarity rather than speed. The fast operations of text/ must agree with them on
// every input. Same arguments and defaults as the real operations.
#include <cstdint>
#include <optional>
#include <string_view>

#include "text/text_array.h"
#include "text/text_value.h"

namespace vq::reference {

std::int32_t FindText(std::string_view text, std::string_view sought,
                      std::optional<std::int32_t> start = std::nullopt, bool ignoreCase = false);
std::int32_t FindTextBackward(std::string_view text, std::string_view sought,
                              std::optional<std::int32_t> start = std::nullopt,
                              bool ignoreCase = false);
TextValue ReplaceText(std::string_view text, std::string_view sought,
                      std::string_view replacement = {},
                      std::optional<std::int32_t> start = std::nullopt,
                      std::optional<std::int32_t> count = std::nullopt, bool caseSensitive = true);
TextArray SplitText(std::string_view text, std::string_view separator = ",",
                    std::optional<std::int32_t> maximum = std::nullopt);
TextValue TrimSpaces(std::string_view text);
TextValue RemoveSpaces(std::string_view text);
TextValue ToLowerCase(std::string_view text);
std::int32_t ToInteger(std::string_view text);

}  // namespace vq::reference
