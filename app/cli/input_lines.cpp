#include "app/cli/input_lines.h"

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

}  // namespace vq::cli
