// SPDX-License-Identifier: MIT
#pragma once
#include <optional>
#include <string_view>

#include "text/text_value.h"

namespace vq {

// Scans a raw response header block, line by line (lines end at "\r\n"), with exact-case
// searches. redirectTarget takes the value of the last line holding "Location:" anywhere, and
// keeps what it held when no line does. responseCookies is rewritten: one item per line
// holding "Set-Cookie", the trimmed text between "Set-Cookie:" and the next ";" (or the rest
// of the line when no ";" follows), items joined by "; ".
void ScanResponseHeaders(std::string_view block, TextValue& responseCookies,
                         TextValue& redirectTarget);

// The value of the block's first header line of that name (ASCII case ignored; blanks and tabs
// around the name and the value dropped), the status line not being one; nullopt when there is
// none.
std::optional<std::string_view> FirstHeaderValue(std::string_view block, std::string_view name);

}  // namespace vq
