// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <string_view>

#include "text/text_array.h"
#include "text/text_value.h"

namespace vq {

// Folds newCookies into cookies: new items first, then old items whose name no new item
// carries (the first of each name), "=deleted" items and byte-for-byte repeats dropped,
// items joined by "; ". Both parameters are rewritten in place (newCookies without blanks);
// returns a copy of the merged string.
TextValue CookieMerge(TextValue& cookies, TextValue& newCookies);
// The text before the first "=", trimmed; the whole item when it has none.
TextValue CookieName(std::string_view item);
bool CookieNameExists(const TextArray& items, std::string_view name);
// The list with every repeated member left out.
TextValue TextListDedup(std::string_view list, std::string_view separator);
// 1-based index of the first member equal to sought, or -1.
std::int32_t TextArrayFind(const TextArray& array, std::string_view sought);

}  // namespace vq
