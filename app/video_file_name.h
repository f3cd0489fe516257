// SPDX-License-Identifier: MIT
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "text/text_value.h"

namespace vq {

// The last segment of the address's path (no query or fragment), as it stands in the address
// (nothing decoded); nullopt when there is none or it is empty.
std::optional<TextValue> VideoFileName(std::string_view address);

// A segment as people read it: its %XX read, when the bytes they give are UTF-8 (a path is
// UTF-8 on the wire); as it stands otherwise. The name rules apply to what this gives, so that
// %2F or %2E%2E in an address is judged as the "/" or ".." it stands for.
std::string DecodedFileName(std::string_view segment);

// Why a name that came from a server is not saved under as it is. The rules are Windows' as
// well as this system's, so that a folder of videos also copies to a Windows disk.
enum class FileNameFault {
  kNone,
  kEmpty,
  kStandardOutput,      // "-"
  kLeadingDot,          // ".", "..", a hidden file
  kParentStep,          // holds ".."
  kCharacter,           // < > : " / \ | ? * or a control character
  kDeviceName,          // CON, PRN, AUX, NUL, COM0-9, LPT0-9 (any case, any extension)
  kTrailingDotOrBlank,  // Windows drops them, so the name would not be the one checked
  kTooLong,             // with suffixUnits more: over 255 bytes (Linux), 255 UTF-16 units
};

// The first fault of a name in the native encoding (the locale's on Linux, UTF-8 on Windows)
// that may get a suffix of up to suffixUnits bytes of ASCII (".part" and the like).
FileNameFault SavedNameFault(std::string_view name, std::size_t suffixUnits);

}  // namespace vq
