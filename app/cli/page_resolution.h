// SPDX-License-Identifier: MIT
#pragma once
// One share page resolved through the core, with the reason when it failed.
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/cli/network_options.h"
#include "app/cli/report.h"
#include "app/followed_exchange.h"
#include "text/text_value.h"
#include "web/exchange.h"

namespace vq::cli {

struct PageResolution {
  ExchangeOutcome outcome;  // of the page's last request
  // The page's addresses, from the one given to the one it came from (after redirects).
  std::vector<Hop> hops;
  // The video address, joined to the page's own address when relative (unless exact); empty on
  // failure. Exact gives what the window shows, as shown and as sent alike.
  Hop video;
  bool utf8Page = false;  // the page read as UTF-8 (else as GBK)
  // Set when the page gave no video address: why, naming where the failure came from.
  std::optional<Failure> failure;
};

// The address in a failure line: the one the failure came from, and the one given when a
// redirect led away from it ("https://cdn/x (redirected from http://a/x)").
Message Where(const std::vector<Hop>& hops);

// How a page is fetched: the network options (--max-time bounds each exchange; without it the
// page has kPageTimeMs in all, retries included) and the largest page held.
struct PageOptions {
  static constexpr std::uint64_t kDefaultMaxBytes = 64ull << 20;
  static constexpr std::uint32_t kPageTimeMs = 120000;
  NetworkOptions network;
  std::uint64_t maxBytes = kDefaultMaxBytes;
};

// Whether the platform's final address after its own redirects names another resource than
// the one asked for (it writes addresses its own way, so only what they name is compared).
bool IsElsewhere(std::string_view final, std::string_view asked);

// Without --all, that a text held this many addresses beyond the one taken.
Message MoreAddressesNote(std::size_t more);

// exact: the window's request (the address as typed, the platform's redirects) and its
// derivation, literally. Otherwise the default reading: the address in its wire form, every
// redirect followed here, the preview attribute read as mark-up. Either way the body is held up
// to the options' limit and the request tried again on a transient failure as they say; started
// is when the input's handling began (the bound of its retrying). Running out of memory fails
// the page, not the process.
PageResolution ResolvePage(const TextValue& address, bool exact, const PageOptions& options,
                           std::chrono::steady_clock::time_point started);

}  // namespace vq::cli
