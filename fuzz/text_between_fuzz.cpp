// SPDX-License-Identifier: MIT
// TextBetween with both options, against its steps written out over the literal references of
// the text operations (tests/reference/routine_reference.h). Input: text, left marker, right marker
// and option bytes, separated by zero bytes (fuzz/fuzz_options.h reads the options). Each form of
// the searches in turn.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_options.h"
#include "fuzz/search_forms.h"
#include "tests/reference/routine_reference.h"
#include "text/text_between.h"

namespace ref = vq::reference;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto fields = vq::fuzz::Fields(data, size, 4);
  const vq::fuzz::Options options(fields[3]);
  const std::int32_t start = options.Position(0, 0).value_or(0);
  vq::fuzz::ForEachSearchForm([&] {
    for (const bool caseSensitive : {false, true}) {
      vq::fuzz::CheckEqual(caseSensitive ? "TextBetween case-sensitive" : "TextBetween",
                           vq::TextBetween(fields[0], fields[1], fields[2], start, caseSensitive),
                           ref::TextBetween(fields[0], fields[1], fields[2], start, caseSensitive));
    }
    // Left out, the options mean the first byte and ASCII case ignored.
    vq::fuzz::CheckEqual("TextBetween defaults", vq::TextBetween(fields[0], fields[1], fields[2]),
                         ref::TextBetween(fields[0], fields[1], fields[2], 0, false));
  });
  return 0;
}
