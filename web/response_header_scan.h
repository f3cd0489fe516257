#pragma once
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

}  // namespace vq
