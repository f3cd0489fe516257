#pragma once
// One HTTP(S) exchange through the WinINet entries, made exactly as WebPageAccess makes its
// request, with the body handed to a sink as it arrives and an outcome that says what happened.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "text/byte_buffer.h"
#include "text/text_value.h"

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

struct ExchangeOutcome {
  bool responded = false;       // a response header block came back
  std::uint32_t status = 0;     // HTTP status; 0 when no response
  std::string finalAddress;     // after redirects (INTERNET_OPTION_URL); empty when unknown
  TextValue responseHeaders;    // the raw header block (CRLF lines); empty when no response
  TextValue sentHeaders;        // the header text as sent, defaults appended
  std::uint64_t bodyBytes = 0;  // bytes handed to the sink
  std::optional<std::uint64_t> contentLength;  // a stated Content-Length
  bool complete = false;    // the body arrived whole, as far as the platform can tell
  bool cancelled = false;   // maxTimeMs passed, or the low-speed rule ended it
  bool tooSlow = false;     // the low-speed rule ended it
  bool sinkFailed = false;  // the sink returned false
  std::uint32_t error = 0;  // the platform's error code (failed connect/send/read); 0 none
  bool opened = false;      // session, connection and request were all opened
};

// Called with each block of the body as it arrives; returning false stops the exchange.
using BodySink = std::function<bool(std::string_view bytes)>;
// Called once when the response's header block is in, before the first body block, with the
// outcome so far (status, address, headers, stated length); returning false reads no body.
using ResponseSink = std::function<bool(const ExchangeOutcome& soFar)>;

// A URL holding CR or LF, or a session, connection or request that cannot be opened, gives an
// outcome with opened false and nothing else set. When nothing came back, responded is false
// and error holds the platform's code. A body is complete when the platform's reads ended
// without failure, no limit or sink stopped them, and a stated Content-Length was reached.
ExchangeOutcome Exchange(const ExchangeRequest& request, const BodySink& sink);
ExchangeOutcome Exchange(const ExchangeRequest& request, const BodySink& sink,
                         const ResponseSink& onResponse);

}  // namespace vq
