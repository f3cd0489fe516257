// SPDX-License-Identifier: MIT
#pragma once
// Windows only: the UTF-16 side of the conversions, for the W functions and wmain. GBK is code
// page 936 on every Windows locale. Bad input is marked as gbk_convert.h says: one "?" for each
// undecodable GBK unit, each maximal ill-formed UTF-8 subpart (app/utf8_unit.h), each lone
// surrogate half, and each character that GBK cannot hold.
#include <string>
#include <string_view>

#include "text/text_value.h"

namespace vq {

std::wstring GbkToWide(std::string_view gbk);
TextValue WideToGbk(std::wstring_view wide);
std::wstring Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::wstring_view wide);

}  // namespace vq
