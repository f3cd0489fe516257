// SPDX-License-Identifier: MIT
#pragma once
// The texts a command works on: its arguments, or else the lines of standard input as they
// come.
#include <cstddef>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/report.h"

namespace vq::cli {

struct InputLine {
  std::size_t number = 0;  // from 1, counting every line read
  std::string text;        // without its line end (LF or CRLF), in the native encoding
  bool holdsNul = false;
};

// The next line, or nullopt at the end of the input. Empty lines and lines of blanks only (read
// in GBK, so full-width blanks count) are skipped.
std::optional<InputLine> NextInputLine(std::istream& in, std::size_t& lineNumber);

// One input: a text to work on (native encoding), or a line of standard input refused because
// it holds a NUL byte (its text as read, and its number).
struct Input {
  std::string text;
  std::optional<std::size_t> refusedLine;
};

// Why a refused line is not worked on.
Failure RefusedLineFailure(std::size_t lineNumber);

// Hands each argument, or without arguments each line of standard input as soon as it is read,
// to use, in order.
void ForEachInput(const std::vector<std::string>& arguments, const std::function<void(Input)>& use);

}  // namespace vq::cli
