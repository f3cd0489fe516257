#pragma once
// What the command line makes of an exchange that went wrong: the words for the platform's
// error codes and the exit status of each, in one table.
#include <cstdint>
#include <string_view>

#include "app/cli/exit_status.h"
#include "app/cli/message.h"
#include "web/exchange.h"

namespace vq::cli {

struct PlatformError {
  std::uint32_t code;
  const char* words;  // English, marked for the catalogue
  ExitStatus status;  // when nothing came back
};

// The row of a platform error code; null for a code the table does not know.
const PlatformError* FindPlatformError(std::uint32_t code);
// " (cannot connect, error 12029)", " (error 123)", or nothing for no code.
Message ErrorNote(std::uint32_t code);
// The status of an exchange after which no response came back.
ExitStatus NoResponseStatus(const ExchangeOutcome& outcome);
// The body's byte count as "N", or "N of M" when the response stated its length.
Arg BodyCount(const ExchangeOutcome& outcome);
// " (port N out of range)" when the address's port kept the request from being made at all
// (no platform code names that); nothing otherwise.
Message PortNote(std::string_view url, const ExchangeOutcome& outcome);

}  // namespace vq::cli
