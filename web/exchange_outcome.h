// SPDX-License-Identifier: MIT
#pragma once
// What an exchange hands back, and the sinks it hands the response to as it arrives.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "text/text_value.h"

namespace vq {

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

}  // namespace vq
