// SPDX-License-Identifier: MIT
// Request accessors and response builders.
#include <algorithm>
#include <charconv>
#include <iterator>

#include "tests/support/loopback_server.h"
#include "text/ascii_case.h"

namespace vq::test {
namespace {

// Reads the parts of a received request and builds complete HTTP/1.1 responses as strings. The
// accessors work on the request's stored target and header list, comparing header names without
// regard to ASCII case and decoding query parameters with PercentDecode. The builders share Head
// for the status line and headers, then add a framing header only if the caller's list has none,
// so a caller may declare framing that differs from the body.
bool Frames(const HeaderList& headers) {
  return std::any_of(headers.begin(), headers.end(), [](const auto& h) {
    return EqualsIgnoringAsciiCase(h.first, "Content-Length") ||
           EqualsIgnoringAsciiCase(h.first, "Transfer-Encoding");
  });
}

std::string Head(int status, const HeaderList& headers) {
  std::string out = "HTTP/1.1 " + std::to_string(status) + " " + std::string(ReasonPhrase(status));
  out += "\r\n";
  for (const auto& [name, value] : headers) out += name + ": " + value + "\r\n";
  return out;
}

}  // namespace

// The first header of that name wins. A missing header and one with an empty value both give an
// empty string; HasHeader tells them apart.
std::string Request::Header(std::string_view name) const {
  for (const auto& [n, v] : headers)
    if (EqualsIgnoringAsciiCase(n, name)) return v;
  return {};
}

bool Request::HasHeader(std::string_view name) const {
  return std::any_of(headers.begin(), headers.end(),
                     [&](const auto& h) { return EqualsIgnoringAsciiCase(h.first, name); });
}

std::vector<std::string> Request::Headers(std::string_view name) const {
  std::vector<std::string> out;
  for (const auto& [n, v] : headers)
    if (EqualsIgnoringAsciiCase(n, name)) out.push_back(v);
  return out;
}

std::string Request::Path() const {
  std::string_view t = target;
  if (auto scheme = t.find("://"); scheme != std::string_view::npos && t.front() != '/') {
    auto slash = t.find('/', scheme + 3);
    auto query = t.find('?', scheme + 3);
    if (slash == std::string_view::npos || (query != std::string_view::npos && query < slash))
      return "/";
    t.remove_prefix(slash);
  }
  return std::string(t.substr(0, t.find('?')));
}

std::string Request::Query() const {
  auto q = target.find('?');
  return q == std::string::npos ? std::string() : target.substr(q + 1);
}

std::optional<std::string> Request::QueryParam(std::string_view name) const {
  std::string query = Query();
  std::string_view rest = query;
  while (!rest.empty()) {
    std::string_view item = rest.substr(0, rest.find('&'));
    // The last item has no "&" behind it, so the step is limited to what is left.
    rest.remove_prefix(std::min(rest.size(), item.size() + 1));
    std::string_view key = item.substr(0, item.find('='));
    if (PercentDecode(key) != name) continue;
    // A name without "=" gives an empty value, as distinct from nullopt for a name that is not
    // there.
    if (key.size() == item.size()) return std::string();
    // Cut at the first "=" before decoding, so "a=1=2" gives "1=2" and an escaped "%3D" in a name
    // does not split it.
    return PercentDecode(item.substr(key.size() + 1));
  }
  return std::nullopt;
}

std::string PercentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      unsigned char byte = 0;
      const char* digits = text.data() + i + 1;
      const auto [end, error] = std::from_chars(digits, digits + 2, byte, 16);
      // from_chars also succeeds after a single digit, so the end is checked too: "%4G" stays as
      // it is. A "+" is not turned into a blank.
      if (error == std::errc() && end == digits + 2) {
        out += static_cast<char>(byte);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::string_view ReasonPhrase(int status) {
  switch (status) {
    case 100:
      return "Continue";
    case 200:
      return "OK";
    case 201:
      return "Created";
    case 204:
      return "No Content";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 303:
      return "See Other";
    case 304:
      return "Not Modified";
    case 307:
      return "Temporary Redirect";
    case 308:
      return "Permanent Redirect";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 500:
      return "Internal Server Error";
    case 502:
      return "Bad Gateway";
    case 503:
      return "Service Unavailable";
    default:
      return "Status";
  }
}

std::string RawResponse(int status, const HeaderList& headers, std::string_view body) {
  std::string out = Head(status, headers);
  if (!Frames(headers)) out += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  out += "\r\n";
  out += body;
  return out;
}

std::string ChunkedResponse(int status, const HeaderList& headers,
                            const std::vector<std::string>& chunks) {
  std::string out = Head(status, headers);
  if (!Frames(headers)) out += "Transfer-Encoding: chunked\r\n";
  out += "\r\n";
  for (const auto& chunk : chunks) {
    if (chunk.empty()) continue;  // an empty chunk would end the body early
    // Two hex digits for each byte of size_t hold any size, so to_chars has room enough.
    char size[2 * sizeof(std::size_t)];
    char* sizeEnd = std::to_chars(std::begin(size), std::end(size), chunk.size(), 16).ptr;
    out.append(std::begin(size), sizeEnd) += "\r\n" + chunk + "\r\n";
  }
  // The closing zero chunk is written even when the caller's own headers replaced the chunked one.
  out += "0\r\n\r\n";
  return out;
}

std::string RedirectResponse(int status, std::string_view location, const HeaderList& extra) {
  HeaderList headers{{"Location", std::string(location)}};
  headers.insert(headers.end(), extra.begin(), extra.end());
  // The body is 9 bytes, announced as Content-Length unless extra brings its own framing header.
  return RawResponse(status, headers, "redirect\n");
}

}  // namespace vq::test
