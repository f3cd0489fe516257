#include "app/video_file_name.h"

#include <cstddef>

namespace vq {

std::optional<TextValue> VideoFileName(std::string_view address) {
  std::string_view path = address.substr(0, address.find_first_of("?#"));
  if (const std::size_t scheme = path.find("://"); scheme != std::string_view::npos) {
    const std::size_t slash = path.find('/', scheme + 3);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash);
  }
  const std::size_t lastSlash = path.rfind('/');
  const std::string_view name =
      lastSlash == std::string_view::npos ? path : path.substr(lastSlash + 1);
  if (name.empty() || name == "." || name.find("..") != std::string_view::npos) {
    return std::nullopt;
  }
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return std::nullopt;
    if (std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos) return std::nullopt;
  }
  return TextValue(name);
}

}  // namespace vq
