// SPDX-License-Identifier: MIT
#include "app/video_file_name.h"

#include <cstddef>

#include "app/utf8_unit.h"
#include "text/ascii_case.h"
#include "web/percent_encode.h"

namespace vq {
namespace {

// Takes a file name from an address and judges whether a file may be saved under it. VideoFileName
// cuts out the raw last path segment, DecodedFileName reads its percent escapes, and
// SavedNameFault reports the first rule a name breaks, with IsDeviceName and NameUnits as helpers.
// A faulty name is only reported, not repaired.
constexpr std::size_t kNameLimit = 255;

// Bytes on Linux; UTF-16 units of the UTF-8 name on Windows (a four-byte sequence is two).
std::size_t NameUnits(std::string_view name) {
#if defined(_WIN32)
  std::size_t units = 0;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    // Continuation bytes add nothing, so each character counts at its first byte: 61 C3 A9 F0 9F
    // 98 80 gives 1 + 1 + 2 = 4 units.
    if ((byte & 0xC0) != 0x80) units += byte >= 0xF0 ? 2 : 1;
  }
  return units;
#else
  return name.size();
#endif
}

bool IsDeviceName(std::string_view name) {
  // The part before the first dot counts, blanks at its end dropped, as Windows reads it.
  std::string_view base = name.substr(0, name.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  // For "NUL .tar.gz" the base is "NUL", which lowers to "nul" and matches.
  const std::string lowered = AsciiLowered(base);
  for (const char* reserved : {"con", "prn", "aux", "nul", "conin$", "conout$"}) {
    if (lowered == reserved) return true;
  }
  if (lowered.size() < 4) return false;
  const std::string_view stem = std::string_view(lowered).substr(0, 3);
  if (stem != "com" && stem != "lpt") return false;
  // All that follows the stem must be a single digit or superscript: "com1" is reserved, "com10"
  // is not.
  const std::string_view number = std::string_view(lowered).substr(3);
  // A digit, or the superscripts 1, 2 and 3 in UTF-8.
  return (number.size() == 1 && number[0] >= '0' && number[0] <= '9') || number == "\xC2\xB9" ||
         number == "\xC2\xB2" || number == "\xC2\xB3";
}

}  // namespace

std::optional<TextValue> VideoFileName(std::string_view address) {
  std::string_view path = address.substr(0, address.find_first_of("?#"));
  if (const std::size_t scheme = path.find("://"); scheme != std::string_view::npos) {
    const std::size_t slash = path.find('/', scheme + 3);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash);
  }
  const std::size_t lastSlash = path.rfind('/');
  const std::string_view name =
      lastSlash == std::string_view::npos ? path : path.substr(lastSlash + 1);
  if (name.empty()) return std::nullopt;
  return TextValue(name);
}

FileNameFault SavedNameFault(std::string_view name, std::size_t suffixUnits) {
  if (name.empty()) return FileNameFault::kEmpty;
  if (name == "-") return FileNameFault::kStandardOutput;
  if (name.front() == '.') return FileNameFault::kLeadingDot;
  if (name.find("..") != std::string_view::npos) return FileNameFault::kParentStep;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F ||
        std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos) {
      return FileNameFault::kCharacter;
    }
  }
  if (IsDeviceName(name)) return FileNameFault::kDeviceName;
  if (name.back() == '.' || name.back() == ' ') return FileNameFault::kTrailingDotOrBlank;
  // With suffixUnits at 5, a name of 250 units passes and one of 251 is too long.
  if (NameUnits(name) + suffixUnits > kNameLimit) return FileNameFault::kTooLong;
  return FileNameFault::kNone;
}

std::string DecodedFileName(std::string_view segment) {
  std::string decoded = PercentDecoded(segment);
  for (std::string_view rest = decoded; !rest.empty();) {
    const detail::Utf8Unit unit = detail::ReadUtf8Unit(rest);
    // One bad unit gives up the whole decoding: "%41%E4%B8" comes back unchanged, because E4 B8
    // lacks its third byte.
    if (!unit.wellFormed) return std::string(segment);
    rest.remove_prefix(unit.length);
  }
  return decoded;
}

}  // namespace vq
