// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <string_view>

#include "text/text_value.h"

namespace vq {

// Host field of an address in lower case (no scheme: taken as http; an "http://" counts only
// before the first "/"); cut at its first ":" unless keepPort, or after the "]" of a field that
// starts with "[". Only "/" ends the field.
TextValue UrlHost(std::string_view address, bool keepPort = false);
// The number after the last ":" of the host field (after "]:" for a bracketed literal), else
// 443 for an https address, else 80. Not range-checked.
std::int32_t UrlPort(std::string_view address);
// From the first "/" after the host to the end, in the address's own case; "/" when none.
TextValue UrlPath(std::string_view address);
// UrlPath up to, not including, its first "#": the object name that goes to the platform, since
// a fragment never travels in a request.
TextValue UrlObjectName(std::string_view address);
// Whether a UrlPort result names a port the platform can connect to as it stands (0, as there,
// stands for the scheme's default port); any other would be cut to another port's 16 bits.
bool IsPortInRange(std::int32_t port);
// The text after the first ":" of the line, trimmed of spaces; empty when there is no ":".
TextValue HeaderValue(std::string_view line);

}  // namespace vq
