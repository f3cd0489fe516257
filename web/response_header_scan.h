// SPDX-License-Identifier: MIT
#pragma once
#include <algorithm>
#include <cstddef>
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

// Calls visit(name, value) for each header line of the block that holds a ':' (the status line
// not being one): the text before its first ':' and the text after it, untrimmed; stops when
// visit returns false.
template <typename Visit>
void ForEachHeaderField(std::string_view block, Visit&& visit) {
  std::size_t start = block.find("\r\n");
  while (start != std::string_view::npos && start + 2 < block.size()) {
    start += 2;
    const std::size_t end = std::min(block.find("\r\n", start), block.size());
    const std::string_view line = block.substr(start, end - start);
    start = end;
    const std::size_t colon = line.find(':');
    if (colon != std::string_view::npos && !visit(line.substr(0, colon), line.substr(colon + 1))) {
      return;
    }
  }
}

// The value of the block's first header line of that name (ASCII case ignored; blanks and tabs
// around the name and the value dropped), the status line not being one; nullopt when there is
// none.
std::optional<std::string_view> FirstHeaderValue(std::string_view block, std::string_view name);

}  // namespace vq
