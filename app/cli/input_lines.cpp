// SPDX-License-Identifier: MIT
#include "app/cli/input_lines.h"

#include <iostream>

#include "app/gbk_convert.h"
#include "app/share_text.h"

namespace vq::cli {

std::optional<InputLine> NextInputLine(std::istream& in, std::size_t& lineNumber) {
  InputLine line;
  while (std::getline(in, line.text)) {
    line.number = ++lineNumber;
    if (!line.text.empty() && line.text.back() == '\r') line.text.pop_back();
    if (line.text.empty()) continue;
    line.holdsNul = line.text.find('\0') != std::string::npos;
    if (!line.holdsNul && IsBlankText(LocaleToGbk(line.text))) continue;
    return line;
  }
  return std::nullopt;
}

Failure RefusedLineFailure(std::size_t lineNumber) {
  return {Msg("line %1 of standard input holds a NUL byte; skipped", lineNumber),
          ExitStatus::kBadAddress};
}

void ForEachInput(const std::vector<std::string>& arguments,
                  const std::function<void(Input)>& use) {
  if (!arguments.empty()) {
    for (const std::string& argument : arguments) use(Input{argument, std::nullopt});
    return;
  }
  std::size_t lineNumber = 0;
  while (std::optional<InputLine> line = NextInputLine(std::cin, lineNumber)) {
    const std::optional<std::size_t> refused =
        line->holdsNul ? std::optional<std::size_t>(line->number) : std::nullopt;
    use(Input{std::move(line->text), refused});
  }
}

}  // namespace vq::cli
