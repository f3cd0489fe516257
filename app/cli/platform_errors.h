#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "web/exchange.h"

namespace vq::cli {

// A few words for a platform error code that a user may meet (12029: "cannot connect"); null
// for the others.
const char* DescribePlatformError(std::uint32_t code);
// " (cannot connect, error 12029)", " (error 123)", or "" for no code.
std::string ErrorNote(std::uint32_t code);
// The body's byte count as "N", or "N of M" when the response stated its length.
std::string BodyCount(const ExchangeOutcome& outcome);
// " (port N out of range)" when the address's port kept the request from being made at all
// (no platform code names that); "" otherwise.
std::string PortNote(std::string_view url, const ExchangeOutcome& outcome);

}  // namespace vq::cli
