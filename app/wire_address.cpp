// SPDX-License-Identifier: MIT
#include "app/wire_address.h"

#include <algorithm>
#include <cstddef>
#include <optional>

#include "app/gbk_convert.h"
#include "app/gbk_unit.h"
#include "text/ascii_case.h"
#include "web/percent_encode.h"

namespace vq {
namespace {

constexpr auto npos = std::string_view::npos;

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool InPathSet(unsigned char byte) {
  return byte <= 0x20 || byte >= 0x7F ||
         std::string_view("\"<>`{}").find(static_cast<char>(byte)) != npos;
}

bool InQuerySet(unsigned char byte) {
  return byte <= 0x20 || byte >= 0x7F ||
         std::string_view("\"<>'").find(static_cast<char>(byte)) != npos;
}

// GBK to UTF-8, keeping the bytes of a unit that does not decode (the server gave them so).
std::string GbkToUtf8Keeping(std::string_view gbk) {
  std::string out;
  while (!gbk.empty()) {
    std::size_t ascii = 0;
    while (ascii < gbk.size() && static_cast<unsigned char>(gbk[ascii]) < 0x80) ++ascii;
    out.append(gbk.substr(0, ascii));
    gbk.remove_prefix(ascii);
    if (gbk.empty()) break;
    const std::string_view unit = gbk.substr(0, detail::GbkUnit(gbk));
    const std::string utf8 = GbkToUtf8(unit);
    out += utf8 == "?" ? std::string(unit) : utf8;
    gbk.remove_prefix(unit.size());
  }
  return out;
}

std::string Encoded(std::string_view part, Charset text, bool toUtf8, bool (*set)(unsigned char)) {
  if (text == Charset::kGbk && toUtf8) return PercentEncode(GbkToUtf8Keeping(part), set);
  return PercentEncode(part, set);
}

// "scheme:" at the start (RFC 3986: a letter, then letters, digits, + - .): its length with the
// colon, or 0.
std::size_t SchemeLength(std::string_view text) {
  if (text.empty() || !IsAlpha(text[0])) return 0;
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (text[i] == ':') return i + 1;
    if (!IsAlpha(text[i]) && !IsDigit(text[i]) && text[i] != '+' && text[i] != '-' &&
        text[i] != '.')
      return 0;
  }
  return 0;
}

WireAddress Refused(AddressRefusal why, std::string_view what = {}) {
  WireAddress refused;
  refused.refusal = why;
  refused.refused = std::string(what);
  return refused;
}

// WHATWG's forbidden domain code points, and for an IPv6 literal anything but its own.
bool IsHostName(std::string_view host) {
  if (host.starts_with('[')) {
    return host.size() > 2 && host.back() == ']' &&
           host.substr(1, host.size() - 2).find_first_not_of("0123456789abcdefABCDEF:.") == npos;
  }
  for (const char c : host) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7F || std::string_view("#%/:<>?@[\\]^|").find(c) != npos) {
      return false;
    }
  }
  return true;
}

bool HasHighByte(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  return false;
}

// "host[:port]" checked and written out; the port left out when it is defaultPort.
WireAddress Authority(std::string_view authority, int defaultPort) {
  if (authority.find('@') != npos) return Refused(AddressRefusal::kUserInfo);
  std::string_view host = authority;
  std::optional<std::string_view> port;
  const std::size_t close = host.starts_with('[') ? host.find(']') : npos;
  if (host.starts_with('[') && close == npos) return Refused(AddressRefusal::kBadHost, host);
  const std::size_t colon = host.find(':', close == npos ? 0 : close);
  if (colon != npos) {
    port = host.substr(colon + 1);
    host = host.substr(0, colon);
  }
  if (host.empty()) return Refused(AddressRefusal::kNoHost);
  if (HasHighByte(host)) return Refused(AddressRefusal::kNonAsciiHost);
  if (!IsHostName(host)) return Refused(AddressRefusal::kBadHost, host);
  WireAddress out;
  out.sent = AsciiLowered(host);
  if (port && !port->empty()) {
    for (const char c : *port) {
      if (!IsDigit(c)) return Refused(AddressRefusal::kPortNotNumber, *port);
    }
    const std::string_view digits =
        port->substr(std::min(port->find_first_not_of('0'), port->size()));
    long number = 0;
    for (const char c : digits.substr(0, 6)) number = number * 10 + (c - '0');
    if (digits.size() > 5 || number > 65535) return Refused(AddressRefusal::kPortOutOfRange, *port);
    if (number != defaultPort) out.sent += ":" + std::to_string(number);
  }
  return out;
}

// Path and query of what follows the authority (or of a relative reference), fragment dropped.
std::string PathAndQuery(std::string_view rest, Charset text, Charset query) {
  rest = rest.substr(0, rest.find('#'));
  const std::size_t question = rest.find('?');
  std::string out = Encoded(rest.substr(0, question), text, true, InPathSet);
  if (question != npos) {
    out += '?';
    out += Encoded(rest.substr(question + 1), text, query == Charset::kUtf8, InQuerySet);
  }
  return out;
}

WireAddress Absolute(std::string_view scheme, std::string_view rest, Charset text, Charset query) {
  const std::string lowered = AsciiLowered(scheme);
  if (lowered != "http" && lowered != "https") {
    return Refused(AddressRefusal::kScheme,
                   std::string(scheme) + (rest.starts_with("//") ? "://" : ":"));
  }
  if (rest.starts_with("//")) rest.remove_prefix(2);
  const std::size_t end = rest.find_first_of("/?#");
  WireAddress out = Authority(rest.substr(0, end), lowered == "https" ? 443 : 80);
  if (out.refusal != AddressRefusal::kNone) return out;
  std::string path = PathAndQuery(end == npos ? std::string_view() : rest.substr(end), text, query);
  if (!path.starts_with('/')) path.insert(0, "/");
  out.sent = lowered + "://" + out.sent + path;
  return out;
}

bool BreaksLines(std::string_view text) { return text.find_first_of("\r\n") != npos; }

}  // namespace

WireAddress ToWireAddress(std::string_view address, Charset text, Charset query) {
  if (BreaksLines(address)) return Refused(AddressRefusal::kLineBreak);
  const std::size_t scheme = SchemeLength(address);
  // "host:port/..." names no scheme: only one followed by "//" does.
  if (scheme != 0 && address.substr(scheme).starts_with("//")) {
    return Absolute(address.substr(0, scheme - 1), address.substr(scheme), text, query);
  }
  return Absolute("http", address, text, query);
}

WireAddress ToWireReference(std::string_view reference, Charset text, Charset query) {
  if (BreaksLines(reference)) return Refused(AddressRefusal::kLineBreak);
  if (const std::size_t scheme = SchemeLength(reference); scheme != 0) {
    return Absolute(reference.substr(0, scheme - 1), reference.substr(scheme), text, query);
  }
  if (reference.starts_with("//")) {
    const std::string_view rest = reference.substr(2);
    const std::size_t end = rest.find_first_of("/?#");
    // The port is kept as written: the scheme that decides its default comes from the base.
    WireAddress out = Authority(rest.substr(0, end), -1);
    if (out.refusal != AddressRefusal::kNone) return out;
    out.sent = "//" + out.sent +
               PathAndQuery(end == npos ? std::string_view() : rest.substr(end), text, query);
    return out;
  }
  WireAddress out;
  out.sent = PathAndQuery(reference, text, query);
  return out;
}

}  // namespace vq
