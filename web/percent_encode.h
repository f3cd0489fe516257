// SPDX-License-Identifier: MIT
#pragma once
// Percent-encoding of the bytes a caller selects: each becomes "%" and two upper-case hex
// digits; every other byte stays as it is. And its reverse.
#include <string>
#include <string_view>

namespace vq {

std::string PercentEncode(std::string_view text, bool (*escape)(unsigned char byte));
// Every "%" with two hex digits (either case) after it as the byte they name; any other "%"
// stays as it is.
std::string PercentDecoded(std::string_view text);

}  // namespace vq
