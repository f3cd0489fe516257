// SPDX-License-Identifier: MIT
#include <stdlib.h>

#include <cstring>

#include "app/cli/progress_board.h"

namespace vq::cli {

// Terminals here take the usual control sequences; one that says it cannot gets the one line.
CursorConsole::CursorConsole(std::FILE*) {
  const char* term = std::getenv("TERM");
  movesCursor_ = term == nullptr || std::strcmp(term, "dumb") != 0;
}

CursorConsole::~CursorConsole() = default;

}  // namespace vq::cli
