#pragma once
// Conversions at the user-interface boundary. Characters that GBK cannot hold become "?",
// as the Windows ANSI functions do; invalid input bytes become "?" too.
#include <string>
#include <string_view>

#include "text/text_value.h"

namespace vq {

TextValue Utf8ToGbk(std::string_view utf8);
std::string GbkToUtf8(std::string_view gbk);
// The process locale's multibyte encoding (command-line arguments, terminal output).
TextValue LocaleToGbk(std::string_view text);
std::string GbkToLocale(std::string_view gbk);

}  // namespace vq
