#include "app/cli/platform_errors.h"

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

}  // namespace vq::cli
