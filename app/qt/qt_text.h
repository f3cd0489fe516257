// SPDX-License-Identifier: MIT
#pragma once
// GBK texts across the Qt boundary.
#include <QString>
#include <string_view>

#include "text/text_value.h"

namespace vq::qt {

// What a widget shows, as GBK; characters GBK cannot hold become "?".
TextValue ToGbk(const QString& shown);
// A GBK text for showing; bytes that are not GBK show as "?".
QString FromGbk(std::string_view gbk);

}  // namespace vq::qt
