// SPDX-License-Identifier: MIT
#include "web/curl/header_text.h"

#include <algorithm>

#include "text/ascii_case.h"

namespace vq::curl_layer {

namespace {

std::string_view Trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

void PutHeader(std::vector<HeaderLine>& lines, std::string_view name, std::string_view value) {
  for (auto& line : lines) {
    if (EqualsIgnoringAsciiCase(line.name, name)) {
      line.value = value;
      return;
    }
  }
  lines.push_back({std::string(name), std::string(value)});
}

void RemoveHeader(std::vector<HeaderLine>& lines, std::string_view name) {
  std::erase_if(lines,
                [&](const HeaderLine& line) { return EqualsIgnoringAsciiCase(line.name, name); });
}

bool HasHeader(const std::vector<HeaderLine>& lines, std::string_view name) {
  return std::any_of(lines.begin(), lines.end(), [&](const HeaderLine& line) {
    return EqualsIgnoringAsciiCase(line.name, name);
  });
}

std::vector<HeaderLine> ParseHeaderText(std::string_view text) {
  std::vector<HeaderLine> lines;
  while (!text.empty()) {
    const std::size_t end = text.find_first_of("\r\n");
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view name = Trim(line.substr(0, colon));
    if (name.empty()) continue;
    PutHeader(lines, name, Trim(line.substr(colon + 1)));
  }
  return lines;
}

}  // namespace vq::curl_layer
