// SPDX-License-Identifier: MIT
#pragma once
// Conversions at the user-interface boundary. Characters that GBK cannot hold become "?",
// as the Windows ANSI functions do. Bad input becomes "?" too, by the same rule on every
// platform: one for each undecodable GBK unit (app/gbk_unit.h) and one for each maximal
// ill-formed UTF-8 subpart (app/utf8_unit.h).
#include <string>
#include <string_view>

#include "text/text_value.h"

namespace vq {

TextValue Utf8ToGbk(std::string_view utf8);
// As Utf8ToGbk, but a character that GBK cannot hold (or an invalid byte) is written as its
// UTF-8 bytes in %XX form with upper-case hex, so that an address stays usable.
TextValue Utf8ToGbkPercentEncoded(std::string_view utf8);
std::string GbkToUtf8(std::string_view gbk);
// The process locale's multibyte encoding (command-line arguments, terminal output).
TextValue LocaleToGbk(std::string_view text);
std::string GbkToLocale(std::string_view gbk);
// Between UTF-8 and the locale's encoding; ill-formed UTF-8 and what the locale cannot hold
// become "?".
std::string Utf8ToLocale(std::string_view utf8);
std::string LocaleToUtf8(std::string_view text);

}  // namespace vq
