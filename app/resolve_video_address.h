// SPDX-License-Identifier: MIT
#pragma once
#include <functional>

#include "text/byte_buffer.h"
#include "text/text_value.h"

namespace vq {

// The one resolve path: WebPageAccess with the address alone, then DeriveVideoAddress. The
// body is handed back for callers that tell failures apart.
TextValue ResolveAddress(const TextValue& address, ByteBuffer* body = nullptr);

// The click handler of the resolve button: reads the input box, resolves on the calling
// thread (blocking for the download) and sets the output box.
void ResolveVideoAddress(const std::function<TextValue()>& readInputBox,
                         const std::function<void(const TextValue&)>& setOutputBox);

}  // namespace vq
