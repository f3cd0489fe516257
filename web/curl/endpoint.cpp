// SPDX-License-Identifier: MIT
#include "web/curl/endpoint.h"

#include <curl/curl.h>

#include <memory>

#include "text/ascii_case.h"
#include "web/percent_encode.h"

namespace vq::curl_layer {

namespace {

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

std::optional<std::string> GetPart(CURLU* url, CURLUPart part, unsigned flags = 0) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, flags) != CURLUE_OK) return std::nullopt;
  std::string result(text);
  curl_free(text);
  return result;
}

// Bytes that never stand raw in an address are percent-encoded, so CURLU accepts the text; this
// is only for libcurl's view of the address, never for the request line.
std::string EncodeForUrl(std::string_view text) {
  return PercentEncode(text, [](unsigned char byte) { return byte <= 0x20 || byte >= 0x7f; });
}

std::string BracketedHost(std::string_view host) {
  std::string out;
  // Built by appending: GCC 12 at -O3 takes "[" + std::string(...) for an overlapping copy
  // (-Wrestrict, a false positive) and the release build stops on it.
  if (host.find(':') != std::string_view::npos && !host.starts_with('[')) {
    out.reserve(host.size() + 2);
    out.append("[").append(host).append("]");
    return out;
  }
  out.assign(host);
  return out;
}

std::string PortSuffix(const Endpoint& endpoint) {
  const unsigned defaultPort = endpoint.secure ? 443 : 80;
  std::string out;
  if (endpoint.port != defaultPort) out.append(":").append(std::to_string(endpoint.port));
  return out;
}

}  // namespace

bool HasControlCharacter(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) return true;
  }
  return false;
}

std::string RequestTarget(std::string_view objectName) {
  std::string target;
  if (!objectName.starts_with('/')) target += '/';
  for (const char c : objectName) {
    if (c == ' ')
      target += "%20";
    else
      target += c;
  }
  return target;
}

std::string ConnectionUrl(const Endpoint& endpoint) {
  const std::string host = BracketedHost(endpoint.host);
  if (host.empty() || HasControlCharacter(host) || endpoint.port == 0 || endpoint.port > 65535)
    return {};
  UrlHandle url(curl_url());
  if (!url) return {};
  const std::string port = std::to_string(endpoint.port);
  const std::string path =
      EncodeForUrl(endpoint.target.substr(0, endpoint.target.find_first_of("?#")));
  if (curl_url_set(url.get(), CURLUPART_SCHEME, endpoint.secure ? "https" : "http", 0) !=
          CURLUE_OK ||
      curl_url_set(url.get(), CURLUPART_HOST, host.c_str(), 0) != CURLUE_OK ||
      curl_url_set(url.get(), CURLUPART_PORT, port.c_str(), 0) != CURLUE_OK ||
      curl_url_set(url.get(), CURLUPART_PATH, path.c_str(), 0) != CURLUE_OK)
    return {};
  const auto text = GetPart(url.get(), CURLUPART_URL);
  // The host as libcurl holds it: an IPv6 literal in its shortest form ([0:0::1] as [::1]).
  const auto hostSet = GetPart(url.get(), CURLUPART_HOST);
  if (!text || !hostSet) return {};
  // Read the address back: unless libcurl finds exactly this host and port in it, the host text
  // carried something else.
  UrlHandle check(curl_url());
  if (!check || curl_url_set(check.get(), CURLUPART_URL, text->c_str(), 0) != CURLUE_OK) return {};
  const auto hostBack = GetPart(check.get(), CURLUPART_HOST);
  const auto portBack = GetPart(check.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
  if (!hostBack || !EqualsIgnoringAsciiCase(*hostBack, *hostSet) || portBack != port) return {};
  if (GetPart(check.get(), CURLUPART_USER) || GetPart(check.get(), CURLUPART_PASSWORD)) return {};
  return *text;
}

std::string AbsoluteTarget(const Endpoint& endpoint) {
  return std::string(endpoint.secure ? "https://" : "http://") + BracketedHost(endpoint.host) +
         PortSuffix(endpoint) + endpoint.target;
}

std::optional<Endpoint> ResolveLocation(const Endpoint& from, std::string_view location) {
  if (location.empty()) return std::nullopt;
  UrlHandle url(curl_url());
  if (!url) return std::nullopt;
  const std::string base = std::string(from.secure ? "https://" : "http://") +
                           BracketedHost(from.host) + PortSuffix(from) + EncodeForUrl(from.target);
  const std::string next = EncodeForUrl(location);
  if (curl_url_set(url.get(), CURLUPART_URL, base.c_str(), 0) != CURLUE_OK ||
      curl_url_set(url.get(), CURLUPART_URL, next.c_str(), 0) != CURLUE_OK)
    return std::nullopt;
  const auto scheme = GetPart(url.get(), CURLUPART_SCHEME);
  const auto host = GetPart(url.get(), CURLUPART_HOST);
  const auto port = GetPart(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
  const auto path = GetPart(url.get(), CURLUPART_PATH);
  const auto query = GetPart(url.get(), CURLUPART_QUERY);
  if (!scheme || (*scheme != "http" && *scheme != "https") || !host || !port || !path)
    return std::nullopt;
  Endpoint result;
  result.secure = *scheme == "https";
  result.host = *host;
  result.port = static_cast<unsigned>(std::stoul(*port));
  result.target = RequestTarget(*path);
  if (query) result.target.append("?").append(*query);
  return result;
}

bool IsLoopbackHost(std::string_view host) {
  if (EqualsIgnoringAsciiCase(host, "localhost") || host == "[::1]" || host == "::1") return true;
  // A dotted quad whose first number is 127.
  int parts = 0;
  unsigned first = 0;
  while (true) {
    std::size_t digits = 0;
    unsigned value = 0;
    while (digits < host.size() && host[digits] >= '0' && host[digits] <= '9' && digits < 3) {
      value = value * 10 + static_cast<unsigned>(host[digits] - '0');
      ++digits;
    }
    if (digits == 0 || value > 255) return false;
    if (parts == 0) first = value;
    ++parts;
    host.remove_prefix(digits);
    if (host.empty()) break;
    if (host.front() != '.' || parts == 4) return false;
    host.remove_prefix(1);
  }
  return parts == 4 && first == 127;
}

}  // namespace vq::curl_layer
