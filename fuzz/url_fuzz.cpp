// SPDX-License-Identifier: MIT
// UrlHost, UrlPort, UrlPath, UrlObjectName and HeaderValue on arbitrary addresses and header
// lines: host, port, object name and header value against their steps written out over the
// literal references, and all of them against the properties those steps imply. Input: the address
// (also taken as a header line), up to the first zero byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "tests/reference/routine_reference.h"
#include "tests/reference/text_reference.h"
#include "web/url.h"

namespace {

namespace ref = vq::reference;

// The "]" closing a host field that starts with "[" (1-based), or 0.
std::int32_t ReferenceLiteralEnd(std::string_view field) {
  if (!field.starts_with('[')) return 0;
  // The position is 1-based, so it is also the length of the literal with its brackets: "[::1]:80"
  // gives 5, the size of "[::1]". A real end is at least 2, which leaves 0 free to mean none.
  const std::int32_t close = ref::FindText(field, "]", 1, false);
  return close == -1 ? 0 : close;
}

vq::TextValue ReferenceUrlHost(std::string_view address, bool keepPort) {
  vq::TextValue work = ref::ToLowerCase(address);
  if (work.empty() || work.back() != '/') work += '/';
  if (work.starts_with("https://")) {
    work = ref::TextBetween(work, "https://", "/");
  } else {
    const std::int32_t scheme = ref::FindText(work, "http://", 1, false);
    if (scheme == -1 || ref::FindText(work, "/", 1, false) < scheme) work = "http://" + work;
    work = ref::TextBetween(work, "http://", "/");
  }
  if (keepPort) return work;
  // This has to come before the search for ":": the first colon of "[::1]" is inside the brackets
  // and would leave only "[".
  if (const std::int32_t end = ReferenceLiteralEnd(work); end != 0)
    return work.substr(0, static_cast<std::size_t>(end));
  const std::int32_t colon = ref::FindText(work, ":", 1, false);
  return colon == -1 ? work : work.substr(0, static_cast<std::size_t>(colon - 1));
}

std::int32_t ReferenceUrlPort(std::string_view address) {
  const vq::TextValue hostPort = ReferenceUrlHost(address, true);
  // The five letters alone decide, without "://", as in IsHttps.
  const std::int32_t defaultPort = ref::ToLowerCase(address).starts_with("https") ? 443 : 80;
  if (const std::int32_t end = ReferenceLiteralEnd(hostPort); end != 0) {
    // The 1-based end of the literal is the 0-based index of the byte after it: for "[::1]:80" it
    // is 5, where the ":" stands.
    const auto after = static_cast<std::size_t>(end);
    if (after >= hostPort.size() || hostPort[after] != ':') return defaultPort;
    return ref::ToInteger(std::string_view(hostPort).substr(after + 1));
  }
  // The port follows the last colon, while the host stops at the first: "a:1:2" has host "a" and
  // port 2. The 1-based position serves as the 0-based start of the digits. For "a:" ToInteger
  // gets an empty text; the default is only for a field without a colon.
  const std::int32_t colon = ref::FindTextBackward(hostPort, ":");
  if (colon != -1)
    return ref::ToInteger(std::string_view(hostPort).substr(static_cast<std::size_t>(colon)));
  return defaultPort;
}

vq::TextValue ReferenceUrlObjectName(std::string_view path) {
  // The 1-based position less one is the number of bytes before the "#": "/a#b" gives 3 and keeps
  // "/a".
  const std::int32_t hash = ref::FindText(path, "#", 1, false);
  return hash == -1 ? vq::TextValue(path) : vq::TextValue(path.substr(0, hash - 1));
}

bool IsLead(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// Calls visit(position, unit) for each unit of text, walked from its first byte; an incomplete
// unit at the end is handed over as one byte.
template <typename Visit>
void ForEachUnit(std::string_view text, Visit visit) {
  for (std::size_t i = 0; i < text.size();) {
    // A lead byte takes the next byte along whatever it is, so in "\xA1:" the ":" is half of a
    // unit and not a colon. The checks below look for delimiters through this walk for that
    // reason; a plain find would stop at such a byte.
    const std::size_t n = IsLead(text[i]) && i + 1 < text.size() ? 2 : 1;
    visit(i, text.substr(i, n));
    i += n;
  }
}

// An empty unit is no space, so the space checks pass for an empty header value.
bool IsSpaceUnit(std::string_view unit) { return unit == " " || unit == "\xA1\xA1"; }

void CheckHost(const char* what, std::string_view host, bool withPort, std::string_view address) {
  ForEachUnit(host, [&](std::size_t, std::string_view unit) {
    // The second byte of a two-byte unit may have the value of "/", ":" or a capital without being
    // one.
    if (unit.size() != 1) return;
    vq::fuzz::Check(what, unit[0] != '/', address);
    vq::fuzz::Check(what, unit[0] < 'A' || unit[0] > 'Z', address);
    if (!withPort) vq::fuzz::Check(what, unit[0] != ':', address);
  });
}

bool IsHttps(std::string_view address) { return ref::ToLowerCase(address.substr(0, 5)) == "https"; }

// A host field "[...]" with its "]" (a unit of its own, not the second byte of one): the host
// is the literal, the port comes after "]:".
bool IsLiteral(std::string_view hostPort) {
  bool closed = false;
  ForEachUnit(hostPort,
              [&](std::size_t, std::string_view unit) { closed = closed || unit == "]"; });
  return hostPort.starts_with('[') && closed;
}

void CheckAddress(std::string_view address) {
  const vq::TextValue host = vq::UrlHost(address);
  const vq::TextValue hostPort = vq::UrlHost(address, true);
  vq::fuzz::CheckEqual("UrlHost", host, ReferenceUrlHost(address, false));
  vq::fuzz::CheckEqual("UrlHost KeepPort", hostPort, ReferenceUrlHost(address, true));
  const bool literal = IsLiteral(hostPort);
  // A literal keeps the colons between its brackets, so the check for ":" is waived for it just as
  // for a host with its port.
  CheckHost("UrlHost: no '/', ':' or capital unit", host, literal, address);
  CheckHost("UrlHost KeepPort: no '/' or capital unit", hostPort, true, address);
  vq::fuzz::Check("UrlHost is a prefix of UrlHost KeepPort", hostPort.starts_with(host), address);
  if (literal) {
    vq::fuzz::Check("UrlHost of a literal ends at its ']'", host.ends_with(']'), address);
  } else if (hostPort.size() > host.size()) {
    vq::fuzz::Check("UrlHost is cut at a ':'", hostPort[host.size()] == ':', address);
  }

  const std::int32_t port = vq::UrlPort(address);
  vq::fuzz::CheckEqual("UrlPort", port, ReferenceUrlPort(address));
  std::size_t lastColon = std::string_view::npos;
  ForEachUnit(hostPort, [&](std::size_t at, std::string_view unit) {
    if (unit == ":") lastColon = at;
  });
  // For a literal, host.size() is the index just after the "]". With a ":" there, the comparison
  // with the reference above is the only check of the port.
  if (literal) {
    const std::size_t after = host.size();
    if (hostPort.size() <= after || hostPort[after] != ':') {
      vq::fuzz::CheckEqual("UrlPort default after a literal", port, IsHttps(address) ? 443 : 80);
    }
  } else if (lastColon == std::string_view::npos) {
    vq::fuzz::CheckEqual("UrlPort default", port, IsHttps(address) ? 443 : 80);
  } else {
    const std::string_view digits = std::string_view(hostPort).substr(lastColon + 1);
    // Nine digits are at most 999999999, which fits in 32 bits; ten could exceed 2147483647.
    // Empty, longer or non-digit ports are left to the comparison with the reference.
    if (!digits.empty() && digits.size() <= 9 &&
        digits.find_first_not_of("0123456789") == std::string_view::npos) {
      vq::fuzz::CheckEqual("UrlPort explicit", port, std::stoll(std::string(digits)));
    }
  }

  const vq::TextValue path = vq::UrlPath(address);
  vq::fuzz::Check("UrlPath starts with '/'", path.starts_with('/'), address);
  // The "/" is allowed by itself because an address without any slash gets it as its path and does
  // not end with it.
  vq::fuzz::Check("UrlPath is a suffix of the address or '/'",
                  path == "/" || address.ends_with(path), address);
  if (address.find('/') == std::string_view::npos) {
    vq::fuzz::CheckEqual("UrlPath of an address without '/'", path, "/");
  }

  const vq::TextValue objectName = vq::UrlObjectName(address);
  // The reference starts from the path that UrlPath has just returned, so this also ties the two
  // functions to each other.
  vq::fuzz::CheckEqual("UrlObjectName", objectName, ReferenceUrlObjectName(path));
  vq::fuzz::Check("UrlObjectName is a prefix of UrlPath", path.starts_with(objectName), address);
  vq::fuzz::Check("UrlObjectName starts with '/'", objectName.starts_with('/'), address);
}

void CheckHeaderLine(std::string_view line) {
  const vq::TextValue value = vq::HeaderValue(line);
  vq::fuzz::CheckEqual("HeaderValue", value, ref::HeaderValue(line));
  std::size_t colon = std::string_view::npos;
  ForEachUnit(line, [&](std::size_t at, std::string_view unit) {
    if (colon == std::string_view::npos && unit == ":") colon = at;
  });
  if (colon == std::string_view::npos) {
    vq::fuzz::CheckEqual("HeaderValue without a ':'", value, "");
    // Going on would wrap colon + 1 round to 0 and take the whole line for the rest.
    return;
  }
  const std::string_view rest = line.substr(colon + 1);
  // An empty value is found at 0, so it passes for any rest.
  vq::fuzz::Check("HeaderValue lies after the first ':'",
                  rest.find(value) != std::string_view::npos, line);
  // Both stay empty when the value is empty, and the checks below accept that.
  std::string_view first;
  std::string_view last;
  ForEachUnit(value, [&](std::size_t at, std::string_view unit) {
    if (at == 0) first = unit;
    last = unit;
  });
  vq::fuzz::Check("HeaderValue has no leading space", !IsSpaceUnit(first), line);
  // Trimming cuts an incomplete unit off the end and keeps the spaces before it.
  std::string_view restLast;
  ForEachUnit(rest, [&](std::size_t, std::string_view unit) { restLast = unit; });
  // For the rest " a \xA1" this is true: the value may then end in the blank before the cut byte.
  const bool restEndsIncomplete = restLast.size() == 1 && IsLead(restLast[0]);
  vq::fuzz::Check("HeaderValue has no trailing space", restEndsIncomplete || !IsSpaceUnit(last),
                  line);
  vq::fuzz::Check("HeaderValue ends in a whole unit",
                  last.empty() || last.size() == 2 || !IsLead(last[0]), line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = vq::fuzz::Fields(data, size, 1)[0];
  CheckAddress(input);
  CheckHeaderLine(input);
  return 0;
}
