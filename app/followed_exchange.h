// SPDX-License-Identifier: MIT
#pragma once
// One request of the command line's default reading, with the redirects followed here rather
// than by the platform, so that every address that goes out, each Location's target included,
// is in its wire form.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "app/wire_address.h"
#include "text/text_value.h"
#include "web/exchange.h"

namespace vq {

// One address: as people read it, and as it went out.
struct Hop {
  TextValue shown;   // GBK
  std::string sent;  // ASCII
};

enum class RedirectEnd {
  kNone,         // the last answer was no redirect to follow
  kTooMany,      // a redirect past the tenth
  kNotFollowed,  // one the platform does not follow either: 308, other 3xx, https to http
  kRefused,      // one to an address that is not sent (see refusal)
};

struct FollowedExchange {
  ExchangeOutcome outcome;  // of the last request
  std::vector<Hop> hops;    // every address asked for, the one given first
  RedirectEnd redirect = RedirectEnd::kNone;
  Hop target;           // where the last answer pointed, when redirect is not kNone
  WireAddress refusal;  // why that target is not sent (kRefused)
};

// The address given in its wire form, GBK as typed (the query in UTF-8, as a browser sends what
// was typed in its address bar), without the blanks and controls around it.
WireAddress TypedWireAddress(const TextValue& typed);

// Makes the request to first, then to each target of a redirect that the platform would have
// followed (301, 302, 303, 307, never from https to http), up to 10 of them, each a request of
// its own with the same headers; without headers of the caller's, every request carries the
// first address as Referer, as the platform's own redirects do. A redirect's body is not read,
// and onResponse and sink see only the last response. With a deadline, each request has the
// time left until then (and no more than request.maxTimeMs, when set).
FollowedExchange ExchangeFollowingRedirects(
    ExchangeRequest request, const Hop& first, const BodySink& sink,
    const ResponseSink& onResponse = nullptr,
    std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt);

// The value of a response's Location line; empty when there is none.
TextValue LocationOf(std::string_view headerBlock);

// A reference from a page or a Location, joined to the address it came with (already a hop);
// refusal set when the result is not sent. A reference in GBK keeps a GBK query; one in UTF-8
// is shown with the characters GBK holds turned into GBK.
struct JoinedReference {
  Hop hop;
  WireAddress refusal;
};
JoinedReference JoinReference(const Hop& base, std::string_view reference, Charset charset);

}  // namespace vq
