#pragma once
// One share page resolved through the core, with the reason when it failed.
#include <optional>

#include "app/cli/report.h"
#include "text/text_value.h"
#include "web/exchange.h"

namespace vq::cli {

struct PageResolution {
  ExchangeOutcome outcome;
  // The video address: DeriveVideoAddress's text, joined to the page's final address when it
  // is relative (unless exact). Empty on failure.
  TextValue video;
  // Set when the page gave no video address: why, naming the address as given.
  std::optional<Failure> failure;
};

// The window's request (the address alone, the platform's cookie store), the body collected,
// then DeriveVideoAddress.
PageResolution ResolvePage(const TextValue& address, bool exact);

}  // namespace vq::cli
