#pragma once
// Percent-encoding of the bytes a caller selects: each becomes "%" and two upper-case hex
// digits; every other byte stays as it is.
#include <string>
#include <string_view>

namespace vq {

std::string PercentEncode(std::string_view text, bool (*escape)(unsigned char byte));

}  // namespace vq
