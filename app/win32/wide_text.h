#pragma once
// GBK <-> UTF-16 for the W functions of the window (code page 936 on every Windows locale).
// Undecodable GBK units and characters that GBK cannot hold become "?".
#include <string>
#include <string_view>

#include "text/text_value.h"

namespace vq {

std::wstring GbkToWide(std::string_view gbk);
TextValue WideToGbk(std::wstring_view wide);

}  // namespace vq
