// SPDX-License-Identifier: MIT
#pragma once
// Texts are byte strings in GBK; they never hold a zero byte. Absent and empty are one value.
#include <string>

namespace vq {

using TextValue = std::string;

}  // namespace vq
