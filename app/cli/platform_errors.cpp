#include "app/cli/platform_errors.h"

#include "web/url.h"

namespace vq::cli {

const char* DescribePlatformError(std::uint32_t code) {
  switch (code) {
    case 12002:
      return "timed out";
    case 12005:
      return "address not usable";
    case 12007:
      return "host name not resolved";
    case 12017:
      return "cancelled";
    case 12029:
      return "cannot connect";
    case 12030:
      return "connection aborted";
    case 12031:
      return "connection reset";
    case 12037:
      return "certificate expired or not yet valid";
    case 12038:
      return "certificate for another host";
    case 12045:
      return "certificate from an unknown authority";
    case 12152:
      return "invalid server response";
    case 12169:
      return "invalid certificate";
    case 12175:
      return "secure connection failed";
    default:
      return nullptr;
  }
}

std::string ErrorNote(std::uint32_t code) {
  if (code == 0) return "";
  const char* reason = DescribePlatformError(code);
  return std::string(" (") + (reason ? std::string(reason) + ", " : "") + "error " +
         std::to_string(code) + ")";
}

std::string BodyCount(const ExchangeOutcome& outcome) {
  std::string count = std::to_string(outcome.bodyBytes);
  if (outcome.contentLength) count += " of " + std::to_string(*outcome.contentLength);
  return count;
}

std::string PortNote(std::string_view url, const ExchangeOutcome& outcome) {
  const std::int32_t port = UrlPort(url);
  if (outcome.opened || IsPortInRange(port)) return {};
  return " (port " + std::to_string(port) + " out of range)";
}

}  // namespace vq::cli
