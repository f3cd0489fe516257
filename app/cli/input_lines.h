#pragma once
// Standard input as the list of texts to work on, one per line.
#include <cstddef>
#include <istream>
#include <optional>
#include <string>

namespace vq::cli {

struct InputLine {
  std::size_t number = 0;  // from 1, counting every line read
  std::string text;        // without its line end (LF or CRLF), in the native encoding
  bool holdsNul = false;
};

// The next line, or nullopt at the end of the input. Empty lines and lines of blanks only (read
// in GBK, so full-width blanks count) are skipped.
std::optional<InputLine> NextInputLine(std::istream& in, std::size_t& lineNumber);

}  // namespace vq::cli
