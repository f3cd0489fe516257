// SPDX-License-Identifier: MIT
#pragma once
// Lines of tab-separated fields for the usual shell tools (cut, join, awk -F'\t').
#include <initializer_list>
#include <string>
#include <string_view>

namespace vq::cli {

// One field with what would split it escaped: "\\" for a backslash, "\t", "\n" and "\r", and
// "\xHH" for any other control character (below 0x20, and 0x7F).
std::string TsvField(std::string_view text);
// The fields, each escaped, joined by tabs, with a line end.
std::string TsvLine(std::initializer_list<std::string_view> fields);

}  // namespace vq::cli
