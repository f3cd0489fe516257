// SPDX-License-Identifier: MIT
#include "web/url.h"

#include "text/text_between.h"
#include "text/text_ops.h"

namespace vq {
namespace {

// The host field (lower case, port kept) and the 1-based position in the address where it
// begins. Without a scheme the field starts at byte 1, as if "http://" stood in front.
struct HostField {
  TextValue text;
  std::int32_t start;
};

HostField FindHostField(std::string_view address) {
  TextValue work = ToLowerCase(address);
  if (TextRight(work, 1) != "/") work = ConcatTexts({work, "/"});
  if (TextLeft(work, 8) == "https://") return {TextBetween(work, "https://", "/"), 9};
  const std::int32_t scheme = FindText(work, "http://", 1, false);
  // An "http://" after a "/" lies in the path or query (an address handed along inside the
  // first), never where the host is.
  if (scheme == -1 || FindText(work, "/", 1, false) < scheme) {
    work = ConcatTexts({"http://", work});
    return {TextBetween(work, "http://", "/"), 1};
  }
  // "http://" is plain ASCII, so the case-folding search inside TextBetween meets it at the
  // same place as this exact one.
  return {TextBetween(work, "http://", "/"), scheme + 7};
}

// The position of the "]" that closes a host field starting with "[", or 0 when the field is
// no bracketed literal.
std::int32_t LiteralEnd(std::string_view field) {
  if (TextLeft(field, 1) != "[") return 0;
  const std::int32_t close = FindText(field, "]", 1, false);
  return close == -1 ? 0 : close;
}

std::int32_t DefaultPort(std::string_view address) {
  return TextLeft(ToLowerCase(address), 5) == "https" ? 443 : 80;
}

}  // namespace

TextValue UrlHost(std::string_view address, bool keepPort) {
  TextValue work = FindHostField(address).text;
  if (keepPort) return work;
  if (const std::int32_t end = LiteralEnd(work); end != 0) return TextLeft(work, end);
  const std::int32_t colon = FindText(work, ":", 1, false);
  if (colon != -1) return TextLeft(work, colon - 1);
  return work;
}

std::int32_t UrlPort(std::string_view address) {
  const TextValue hostPort = UrlHost(address, true);
  if (const std::int32_t end = LiteralEnd(hostPort); end != 0) {
    if (TextMiddle(hostPort, end + 1, 1) != ":") return DefaultPort(address);
    return ToInteger(TextRight(hostPort, TextLength(hostPort) - end - 1));
  }
  const std::int32_t colon = FindTextBackward(hostPort, ":");
  if (colon != -1) return ToInteger(TextRight(hostPort, TextLength(hostPort) - colon));
  return DefaultPort(address);
}

TextValue UrlPath(std::string_view address) {
  // The "/" is sought from where the host field begins, not from wherever the host's text
  // first occurs: a host such as "t" or "s" also occurs inside the scheme, and an empty host
  // matches at byte 1, either of which would put the scheme's "//" into the path.
  const std::int32_t slash = FindText(address, "/", FindHostField(address).start, false);
  if (slash == -1) return "/";
  return TextRight(address, TextLength(address) - slash + 1);
}

TextValue UrlObjectName(std::string_view address) {
  const TextValue path = UrlPath(address);
  const std::int32_t hash = FindText(path, "#", 1, false);
  if (hash == -1) return path;
  return TextLeft(path, hash - 1);
}

bool IsPortInRange(std::int32_t port) { return port >= 0 && port <= 65535; }

TextValue HeaderValue(std::string_view line) {
  const std::int32_t colon = FindText(line, ":", 1, false);
  if (colon == -1) return {};
  return TrimSpaces(TextRight(line, TextLength(line) - colon));
}

}  // namespace vq
