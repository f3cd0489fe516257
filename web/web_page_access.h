#pragma once
// One HTTP(S) request through the WinINet entries. Parameters keep their positional order; a
// null pointer is a parameter left out (a fresh temporary for by-reference ones). cookies and
// proxy act on whether they are supplied at all. Returns the response body, empty when the
// request could not be made or nothing came back; nothing is reported otherwise.
#include <cstdint>

#include "text/byte_buffer.h"
#include "text/text_value.h"

namespace vq {

extern const char* const DefaultUserAgent;

ByteBuffer WebPageAccess(const TextValue& Url, std::int32_t Method = 0,
                         const TextValue* PostText = nullptr, TextValue* Cookies = nullptr,
                         TextValue* ResponseCookies = nullptr, TextValue* Headers = nullptr,
                         TextValue* RedirectTarget = nullptr, bool NoRedirect = false,
                         ByteBuffer* PostBytes = nullptr, const TextValue* Proxy = nullptr,
                         TextValue* ResponseHeaders = nullptr);

}  // namespace vq
