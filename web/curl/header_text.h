// SPDX-License-Identifier: MIT
#pragma once
// WinINet's reading of the header text handed to a send.
#include <string>
#include <string_view>
#include <vector>

namespace vq::curl_layer {

struct HeaderLine {
  std::string name;
  std::string value;
};

// Splits at CR or LF, skips blank lines, drops lines without ":", trims spaces and tabs around
// name and value, and lets a later line replace the value of an earlier one of the same name
// (ASCII case ignored), keeping the earlier line's place. Lines with an empty name are dropped.
std::vector<HeaderLine> ParseHeaderText(std::string_view text);

// Sets or replaces a line of the given name (same rule as the parse).
void PutHeader(std::vector<HeaderLine>& lines, std::string_view name, std::string_view value);

void RemoveHeader(std::vector<HeaderLine>& lines, std::string_view name);

bool HasHeader(const std::vector<HeaderLine>& lines, std::string_view name);

}  // namespace vq::curl_layer
