// SPDX-License-Identifier: MIT
#include "web/curl/proxy_list.h"

#include "text/ascii_case.h"
#include "web/curl/endpoint.h"

namespace vq::curl_layer {

namespace {

std::optional<std::string> ProxyAddress(std::string_view value) {
  if (value.empty()) return std::string();
  if (EqualsIgnoringAsciiCase(value.substr(0, 7), "http://")) value.remove_prefix(7);
  if (value.ends_with('/')) value.remove_suffix(1);
  Endpoint endpoint;
  endpoint.target = "/";
  std::string_view host = value;
  endpoint.port = 80;
  const std::size_t colon = value.rfind(':');
  if (colon != std::string_view::npos && value.find(']', colon) == std::string_view::npos) {
    host = value.substr(0, colon);
    const std::string_view digits = value.substr(colon + 1);
    if (digits.empty() || digits.size() > 5) return std::nullopt;
    unsigned port = 0;
    for (const char c : digits) {
      if (c < '0' || c > '9') return std::nullopt;
      port = port * 10 + static_cast<unsigned>(c - '0');
    }
    endpoint.port = port;
  }
  endpoint.host = host;
  if (ConnectionUrl(endpoint).empty()) return std::nullopt;
  std::string address = "http://";
  address.append(host).append(":").append(std::to_string(endpoint.port));
  return address;
}

}  // namespace

std::optional<std::string> HttpProxyFromList(std::string_view list) {
  std::optional<std::string_view> chosen;
  while (!list.empty()) {
    const std::size_t end = list.find_first_of(" \t;");
    const std::string_view entry = list.substr(0, end);
    list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
    if (entry.empty()) continue;
    const std::size_t equals = entry.find('=');
    if (equals == std::string_view::npos) {
      if (!chosen) chosen = entry;
    } else if (EqualsIgnoringAsciiCase(entry.substr(0, equals), "http")) {
      chosen = entry.substr(equals + 1);
      break;
    }
  }
  return chosen ? ProxyAddress(*chosen) : std::string();
}

}  // namespace vq::curl_layer
