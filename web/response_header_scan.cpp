// SPDX-License-Identifier: MIT
#include "web/response_header_scan.h"

#include "text/ascii_case.h"
#include "text/text_between.h"
#include "text/text_ops.h"
#include "web/url.h"

namespace vq {
namespace {

std::string_view WithoutBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// A cookie set without attributes has no ";" behind it and is still a cookie.
TextValue SetCookieItem(const TextValue& line) {
  constexpr std::string_view kMarker = "Set-Cookie:";
  const std::int32_t at = FindText(line, kMarker, 1, true);
  if (at != -1) {
    const std::int32_t after = at + static_cast<std::int32_t>(kMarker.size());
    if (FindText(line, ";", after) == -1) {
      return TrimSpaces(TextRight(line, TextLength(line) - after + 1));
    }
  }
  return TrimSpaces(TextBetween(line, kMarker, ";"));
}

}  // namespace

void ScanResponseHeaders(std::string_view block, TextValue& responseCookies,
                         TextValue& redirectTarget) {
  const TextArray lines = SplitText(block, "\r\n");
  responseCookies.clear();
  const std::int32_t count = ElementCount(lines);
  for (std::int32_t i = 1; i <= count; ++i) {
    const TextValue& line = lines.At(i);
    if (FindText(line, "Location:") != -1) redirectTarget = HeaderValue(line);
    if (FindText(line, "Set-Cookie") != -1) {
      // Appended in place: thousands of Set-Cookie lines must not cost a copy each.
      responseCookies += SetCookieItem(line);
      responseCookies += "; ";
    }
  }
  responseCookies = TextLeft(responseCookies, TextLength(responseCookies) - 2);
}

std::optional<std::string_view> FirstHeaderValue(std::string_view block, std::string_view name) {
  std::optional<std::string_view> found;
  ForEachHeaderField(block, [&](std::string_view fieldName, std::string_view value) {
    if (!EqualsIgnoringAsciiCase(WithoutBlanks(fieldName), name)) return true;
    found = WithoutBlanks(value);
    return false;
  });
  return found;
}

}  // namespace vq
