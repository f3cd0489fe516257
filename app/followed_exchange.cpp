// SPDX-License-Identifier: MIT
#include "app/followed_exchange.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

#include "app/gbk_convert.h"
#include "app/page_text.h"
#include "app/reference_resolution.h"
#include "text/ascii_case.h"
#include "web/response_header_scan.h"

namespace vq {
namespace {

// Compared with the number of hops, which counts the first address too: with 11 hops ten redirects
// have been followed, and one more ends as kTooMany.
constexpr int kMaxRedirects = 10;
constexpr std::string_view kFullWidthBlank = "\xA1\xA1";

bool IsHttps(std::string_view address) {
  return EqualsIgnoringAsciiCase(address.substr(0, 6), "https:");
}

bool IsFollowedStatus(std::uint32_t status) {
  return status == 301 || status == 302 || status == 303 || status == 307;
}

// An address typed without a scheme is an http one; joined to, it needs the scheme written.
std::string Absolute(std::string_view shown) {
  if (HasScheme(shown) && shown.find("://") != std::string_view::npos) return std::string(shown);
  return "http://" + std::string(shown);
}

}  // namespace

WireAddress TypedWireAddress(const TextValue& typed) {
  // Blanks around a pasted address are no part of it (full-width ones included), nor are
  // controls there, which a browser drops too.
  std::string_view text = typed;
  // Repeats until a pass removes nothing, as the two kinds of blank can alternate: space,
  // full-width blank, space takes two passes to strip and a third to stop.
  for (bool trimmed = true; trimmed;) {
    trimmed = false;
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20) {
      text.remove_prefix(1);
      trimmed = true;
    }
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) {
      text.remove_suffix(1);
      trimmed = true;
    }
    if (text.starts_with(kFullWidthBlank)) {
      text.remove_prefix(2);
      trimmed = true;
    }
    // Two final A1 bytes may be the end of one character and the start of another, so they go only
    // where a unit starts; the front of the text needs no such test.
    if (text.ends_with(kFullWidthBlank) && IsGbkUnitStart(text, text.size() - 2)) {
      text.remove_suffix(2);
      trimmed = true;
    }
  }
  return ToWireAddress(text, Charset::kGbk, Charset::kUtf8);
}

TextValue LocationOf(std::string_view block) {
  return TextValue(FirstHeaderValue(block, "Location").value_or(std::string_view()));
}

JoinedReference JoinReference(const Hop& base, std::string_view reference, Charset charset) {
  JoinedReference joined;
  const WireAddress wire = ToWireReference(reference, charset, charset);
  if (wire.refusal != AddressRefusal::kNone) {
    joined.refusal = wire;
  }
  const TextValue shown =
      charset == Charset::kUtf8 ? Utf8ToGbkPercentEncoded(reference) : TextValue(reference);
  if (HasScheme(reference)) {
    joined.hop = {shown, wire.sent};
  } else {
    // The shown form is resolved even for a refused reference, so the target can still be named;
    // its sent form is then left empty.
    joined.hop = {TextValue(ResolveReference(Absolute(base.shown), shown)),
                  wire.refusal == AddressRefusal::kNone ? ResolveReference(base.sent, wire.sent)
                                                        : std::string()};
  }
  return joined;
}

FollowedExchange ExchangeFollowingRedirects(
    ExchangeRequest request, const Hop& first, const BodySink& sink, const ResponseSink& onResponse,
    std::optional<std::chrono::steady_clock::time_point> deadline) {
  FollowedExchange result;
  result.hops.push_back(first);
  const bool ownHeaders = !request.headers.empty();
  // Kept apart because request.maxTimeMs is overwritten on each round below.
  const std::uint32_t maxTimeMs = request.maxTimeMs;
  request.noRedirect = true;
  for (;;) {
    request.url = result.hops.back().sent;
    if (deadline) {
      // With 2500 ms left and a maxTimeMs of 1000 the limit is 1000; with 300 left it is 300.
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now())
              .count();
      // At least 1 ms once the deadline has passed (0 would mean no limit at all).
      long long limit = std::max<long long>(left, 1);
      if (maxTimeMs != 0) limit = std::min<long long>(limit, maxTimeMs);
      request.maxTimeMs = static_cast<std::uint32_t>(
          std::min<long long>(limit, std::numeric_limits<std::uint32_t>::max()));
    }
    // The first request goes without this header; later ones name the first address, not the hop
    // that redirected.
    if (!ownHeaders && result.hops.size() > 1) request.headers = "Referer: " + first.sent;
    // Stays false when the exchange ends before onAnswer runs, so that outcome is returned as it
    // is.
    bool redirect = false;
    const auto onAnswer = [&](const ExchangeOutcome& soFar) {
      // Any 3xx with a Location counts, 308 included, to be reported as kNotFollowed below; a 304
      // without one goes to onResponse.
      redirect =
          soFar.status >= 300 && soFar.status < 400 && !LocationOf(soFar.responseHeaders).empty();
      if (redirect) return false;
      return !onResponse || onResponse(soFar);
    };
    result.outcome = Exchange(request, sink, onAnswer);
    if (!redirect) return result;

    // Refers into hops, so it must not be used after the push_back below, which may move the
    // elements.
    const Hop& from = result.hops.back();
    // A Location is bytes as the server sent them; UTF-8 is what servers mean by them, and any
    // other byte goes out as it came.
    const JoinedReference target =
        JoinReference(from, LocationOf(result.outcome.responseHeaders), Charset::kUtf8);
    result.target = target.hop;
    // Tested first: a refused relative target has an empty sent form, which the https test below
    // would take for a step down to http.
    if (target.refusal.refusal != AddressRefusal::kNone) {
      result.redirect = RedirectEnd::kRefused;
      result.refusal = target.refusal;
      return result;
    }
    if (!IsFollowedStatus(result.outcome.status) ||
        (IsHttps(from.sent) && !IsHttps(target.hop.sent))) {
      result.redirect = RedirectEnd::kNotFollowed;
      return result;
    }
    if (static_cast<int>(result.hops.size()) > kMaxRedirects) {
      result.redirect = RedirectEnd::kTooMany;
      return result;
    }
    result.hops.push_back(target.hop);
  }
}

}  // namespace vq
