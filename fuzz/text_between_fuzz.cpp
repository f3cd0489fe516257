// TextBetween with both options, against its steps written out over the literal references of
// the text operations. Input: text, left marker, right marker and option bytes, separated by zero
// bytes (fuzz/fuzz_options.h reads the options).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_options.h"
#include "tests/reference/text_reference.h"
#include "text/text_between.h"

namespace {

namespace ref = vq::reference;

constexpr std::string_view kQuotePlaceholder = "#\xD2\xFD\xBA\xC5";  // #引号 in GBK

vq::TextValue ExpectedBetween(std::string_view text, std::string_view left, std::string_view right,
                              std::int32_t startPosition, bool caseSensitive) {
  const vq::TextValue leftMarker = ref::ReplaceText(left, kQuotePlaceholder, "\"");
  const vq::TextValue rightMarker = ref::ReplaceText(right, kQuotePlaceholder, "\"");
  const std::int32_t p = ref::FindText(text, leftMarker, startPosition, !caseSensitive);
  if (p == -1) return {};
  const std::int64_t s =
      static_cast<std::int64_t>(p) + static_cast<std::int64_t>(leftMarker.size());
  const std::int32_t q =
      ref::FindText(text, rightMarker, static_cast<std::int32_t>(s), !caseSensitive);
  // The middle from s, q - s bytes long: nothing for a count below 1 (an empty right marker is
  // "found" at byte 1, before s).
  if (q == -1 || q - s < 1) return {};
  return vq::TextValue(
      text.substr(static_cast<std::size_t>(s - 1), static_cast<std::size_t>(q - s)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto fields = vq::fuzz::Fields(data, size, 4);
  const vq::fuzz::Options options(fields[3]);
  const std::int32_t start = options.Position(0, 0).value_or(0);
  for (const bool caseSensitive : {false, true}) {
    vq::fuzz::CheckEqual(caseSensitive ? "TextBetween case-sensitive" : "TextBetween",
                         vq::TextBetween(fields[0], fields[1], fields[2], start, caseSensitive),
                         ExpectedBetween(fields[0], fields[1], fields[2], start, caseSensitive));
  }
  // Left out, the options mean the first byte and ASCII case ignored.
  vq::fuzz::CheckEqual("TextBetween defaults", vq::TextBetween(fields[0], fields[1], fields[2]),
                       ExpectedBetween(fields[0], fields[1], fields[2], 0, false));
  return 0;
}
