#include <cstring>

#include "text/text_units.h"

namespace vq::detail {

bool MatchesAt(std::string_view text, std::size_t p, std::string_view sought, bool ignoreCase) {
  if (!ignoreCase) return std::memcmp(text.data() + p, sought.data(), sought.size()) == 0;
  for (std::size_t i = 0; i < sought.size(); ++i) {
    if (FoldAscii(static_cast<unsigned char>(text[p + i])) !=
        FoldAscii(static_cast<unsigned char>(sought[i]))) {
      return false;
    }
  }
  return true;
}

bool IsUnitStartFrom(std::string_view text, std::size_t from, std::size_t p) {
  // Bytes below 0x80 end any unit, so only the high-byte run just before p matters: it began
  // at a unit start and pairs up from there.
  std::size_t run = p;
  while (run > from && IsLeadByte(text[run - 1])) --run;
  return (p - run) % 2 == 0;
}

std::size_t FindUnitMatch(std::string_view text, std::string_view sought, std::size_t from,
                          std::size_t limit, bool ignoreCase) {
  const std::size_t length = sought.size();
  for (std::size_t p = from; p + length <= limit;) {
    if (IsIncompleteUnit(text, p)) break;
    if (MatchesAt(text, p, sought, ignoreCase)) return p;
    p += UnitSize(text, p);
  }
  return kNotFound;
}

}  // namespace vq::detail
