// SPDX-License-Identifier: MIT
#pragma once
// The cookie merge exactly as its algorithm is written: the merged list is walked for every
// old item and the members seen for every piece. Quadratic; the fast merge is checked
// against it.
#include <cstdint>
#include <string_view>

#include "text/text_array.h"
#include "text/text_value.h"

namespace vq::reference {

TextValue CookieMerge(TextValue& cookies, TextValue& newCookies);
TextValue CookieName(const TextValue& item);
bool CookieNameExists(const TextArray& items, const TextValue& name);
TextValue TextListDedup(const TextValue& list, const TextValue& separator);
std::int32_t TextArrayFind(const TextArray& array, const TextValue& sought);

}  // namespace vq::reference
