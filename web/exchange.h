// SPDX-License-Identifier: MIT
#pragma once
// One HTTP(S) exchange through the WinINet entries, made exactly as WebPageAccess makes its
// request, with the body handed to a sink as it arrives and an outcome that says what happened.
#include <cstdint>
#include <optional>

#include "text/byte_buffer.h"
#include "text/text_value.h"
#include "web/exchange_outcome.h"

namespace vq {

struct ExchangeRequest {    // the same inputs WebPageAccess takes, as values
  TextValue url;            // GBK, as the user gave it
  std::int32_t method = 0;  // 0 GET, 1 POST
  TextValue postText;       // body as text (used when postBytes is empty)
  ByteBuffer postBytes;
  std::optional<TextValue> cookies;  // supplied cookie string (disables the platform store)
  TextValue headers;  // caller's extra header lines (CRLF-separated); defaults are appended as
                      // WebPageAccess does
  bool noRedirect = false;
  std::optional<TextValue> proxy;      // "HOST:PORT", supplied or not
  std::uint32_t connectTimeoutMs = 0;  // 0: the platform's default
  std::uint32_t maxTimeMs = 0;  // 0: no overall limit; else the request handle is closed from a
                                // watchdog thread when it passes
  // The low-speed rule: given up, as maxTimeMs gives up, once fewer than lowSpeedBytes a second
  // arrived over lowSpeedMs; 0 bytes: no such rule.
  std::uint32_t lowSpeedBytes = 0;
  std::uint32_t lowSpeedMs = 0;
};

// A URL holding CR or LF, or a session, connection or request that cannot be opened, gives an
// outcome with opened false and nothing else set. When nothing came back, responded is false
// and error holds the platform's code. A body is complete when the platform's reads ended
// without failure, no limit or sink stopped them, and a stated Content-Length was reached.
ExchangeOutcome Exchange(const ExchangeRequest& request, const BodySink& sink);
ExchangeOutcome Exchange(const ExchangeRequest& request, const BodySink& sink,
                         const ResponseSink& onResponse);

}  // namespace vq
