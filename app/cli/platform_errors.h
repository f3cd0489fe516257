// SPDX-License-Identifier: MIT
#pragma once
// What the command line makes of an exchange that went wrong: from its outcome (the platform's
// error code, whether an answer came and where the bytes stopped) to words and an exit status,
// in one table.
#include <cstdint>
#include <string_view>

#include "app/cli/exit_status.h"
#include "app/cli/message.h"
#include "web/exchange.h"

namespace vq::cli {

// Where in the exchange the platform's error came.
enum class Stage {
  kNoAnswer,  // no answer came back (connect, send, the answer's head)
  kBody,      // the answer came; its body stopped short
};

struct PlatformError {
  std::uint32_t code;
  Stage stage;
  const char* words;  // English, marked for the catalogue
  ExitStatus status;
};

// The row of a platform error code at that stage; null for a code the table does not know.
const PlatformError* FindPlatformError(std::uint32_t code, Stage stage = Stage::kNoAnswer);
// " (cannot connect, error 12029)", " (error 123)", or nothing for no code.
Message ErrorNote(std::uint32_t code, Stage stage = Stage::kNoAnswer);
// The status of an exchange after which no answer came back.
ExitStatus NoResponseStatus(const ExchangeOutcome& outcome);
// The status of an answer whose body stopped short.
ExitStatus BodyCutStatus(const ExchangeOutcome& outcome);
// An answer that is none: a platform that hands back a connection closed without a byte as an
// answer with no status line (status 0).
bool IsEmptyReply(const ExchangeOutcome& outcome);
// " (the server closed the connection without answering)", for IsEmptyReply.
Message EmptyReplyNote();
// The body's byte count as "N", or "N of M" when the response stated its length.
Arg BodyCount(const ExchangeOutcome& outcome);
// " (port N out of range)" when the address's port kept the request from being made at all
// (no platform code names that); nothing otherwise.
Message PortNote(std::string_view url, const ExchangeOutcome& outcome);

}  // namespace vq::cli
