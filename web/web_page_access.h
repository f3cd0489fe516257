// SPDX-License-Identifier: MIT
#pragma once
// One HTTP(S) request through the WinINet entries. Parameters keep their positional order; a
// null pointer is a parameter left out (a fresh temporary for by-reference ones). cookies and
// proxy act on whether they are supplied at all. Returns the response body, empty when the
// request could not be made or nothing came back; nothing is reported otherwise.
#include <cstdint>
#include <string_view>

#include "text/byte_buffer.h"
#include "text/text_value.h"

namespace vq {

ByteBuffer WebPageAccess(const TextValue& Url, std::int32_t Method = 0,
                         const TextValue* PostText = nullptr, TextValue* Cookies = nullptr,
                         TextValue* ResponseCookies = nullptr, TextValue* Headers = nullptr,
                         TextValue* RedirectTarget = nullptr, bool NoRedirect = false,
                         ByteBuffer* PostBytes = nullptr, const TextValue* Proxy = nullptr,
                         TextValue* ResponseHeaders = nullptr);

// The web access's last step, on a response header block: the cookie and redirect parameters it
// fills, with cookies (when given) merged with what the block sets, and an empty redirect target
// standing for the block itself.
void ScanForPageAccess(std::string_view block, TextValue* cookies, TextValue& responseCookies,
                       TextValue& redirectTarget);

}  // namespace vq
