// SPDX-License-Identifier: MIT
#pragma once
// The steps that WebPageAccess and Exchange share: one request made through the entry table,
// from the session to the closing of the handles. The inputs are the caller's own variables,
// so WebPageAccess keeps its by-reference behaviour; the style picks what each caller needs
// from the platform beyond the request itself.
#include <cstdint>

#include "text/byte_buffer.h"
#include "text/text_value.h"
#include "web/exchange_outcome.h"
#include "web/wininet_entries.h"

namespace vq {

struct ExchangeInputs {
  const TextValue& url;
  std::int32_t method;
  const TextValue& postText;
  const TextValue* cookies;  // null: not supplied
  TextValue& headers;        // the defaults are appended to this variable
  bool noRedirect;
  const ByteBuffer& postBytes;
  ByteBuffer* filledPostBytes;  // when postBytes is empty and a body is sent, receives the bytes
                                // of postText (WebPageAccess: postBytes itself); null: none
  const TextValue* proxy;       // null: not supplied
  std::uint32_t connectTimeoutMs;
  std::uint32_t maxTimeMs;
  std::uint32_t lowSpeedBytes = 0;
  std::uint32_t lowSpeedMs = 0;
};

struct ExchangeStyle {
  // WebPageAccess's own reads: 1024 bytes into a zeroed buffer, then the header block primed
  // with 5000 spaces; no status, address or option calls. Otherwise: status, address and header
  // block right after the send, then the body in large blocks.
  bool pageAccessSteps = false;
};

// Runs the exchange. With pageAccessSteps, outcome.responseHeaders holds what WebPageAccess
// hands back (the 5000 spaces when nothing came back). Returns false, touching no input, when
// the session, connection or request could not be opened.
bool RunExchange(const WinInetEntries& api, const ExchangeInputs& in, const ExchangeStyle& style,
                 const BodySink& sink, const ResponseSink* onResponse, ExchangeOutcome& outcome);

}  // namespace vq
