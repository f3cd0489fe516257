// SPDX-License-Identifier: MIT
#include "web/exchange.h"

#include "web/exchange_run.h"
#include "web/wininet_entries.h"

namespace vq {

ExchangeOutcome Exchange(const ExchangeRequest& request, const BodySink& sink) {
  return Exchange(request, sink, nullptr);
}

ExchangeOutcome Exchange(const ExchangeRequest& request, const BodySink& sink,
                         const ResponseSink& onResponse) {
  TextValue headers = request.headers;
  const ExchangeInputs in{request.url,
                          request.method,
                          request.postText,
                          request.cookies ? &*request.cookies : nullptr,
                          headers,
                          request.noRedirect,
                          request.postBytes,
                          nullptr,
                          request.proxy ? &*request.proxy : nullptr,
                          request.connectTimeoutMs,
                          request.maxTimeMs,
                          request.lowSpeedBytes,
                          request.lowSpeedMs};
  ExchangeOutcome outcome;
  if (!RunExchange(ActiveWinInetEntries(), in, ExchangeStyle{}, sink, &onResponse, outcome)) {
    return ExchangeOutcome{};
  }
  return outcome;
}

}  // namespace vq
