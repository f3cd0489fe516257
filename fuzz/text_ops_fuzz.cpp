// SPDX-License-Identifier: MIT
// The stepping text operations against their literal byte-at-a-time references: the same result
// for every input. Input: text, sought text, replacement and option bytes, separated by zero
// bytes (fuzz/fuzz_options.h reads the options). Each form of the searches in turn.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_options.h"
#include "fuzz/search_forms.h"
#include "tests/reference/text_reference.h"
#include "text/text_ops.h"

namespace {

namespace ref = vq::reference;
using vq::fuzz::CheckEqual;

// Puts the whole array into one string, so that one CheckEqual covers the number and the content
// of the elements. The count goes first because brackets inside elements are not escaped: the
// single element "a][b" and the pair "a", "b" both print as "[a][b]", and only "1 elements:"
// against "2 elements:" tells them apart.
std::string Joined(const vq::TextArray& array) {
  std::string out = std::to_string(array.ElementCount()) + " elements:";
  for (const vq::TextValue& element : array.Elements()) out += "[" + element + "]";
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto fields = vq::fuzz::Fields(data, size, 4);
  const std::string_view text = fields[0];
  const std::string_view sought = fields[1];
  const std::string_view replacement = fields[2];
  const vq::fuzz::Options options(fields[3]);
  // An option that is absent stays absent: no default is filled in here, so the operation and its
  // reference both have to deal with it.
  const auto start = options.Position(0, 0);
  const auto count = options.Position(1, 1);
  const auto maximum = options.Position(2, 2);

  vq::fuzz::ForEachSearchForm([&] {
    // The loop takes both values, so ReplaceText runs in both of its modes too, although it gets
    // the flag negated.
    for (const bool ignoreCase : {false, true}) {
      CheckEqual("FindText", vq::FindText(text, sought, start, ignoreCase),
                 ref::FindText(text, sought, start, ignoreCase));
      CheckEqual("FindTextBackward", vq::FindTextBackward(text, sought, start, ignoreCase),
                 ref::FindTextBackward(text, sought, start, ignoreCase));
      CheckEqual("ReplaceText",
                 vq::ReplaceText(text, sought, replacement, start, count, !ignoreCase),
                 ref::ReplaceText(text, sought, replacement, start, count, !ignoreCase));
    }
    // The sought text serves as the separator here.
    CheckEqual("SplitText", Joined(vq::SplitText(text, sought, maximum)),
               Joined(ref::SplitText(text, sought, maximum)));
    // These take the text alone, so one run for each search form is enough.
    CheckEqual("TrimSpaces", vq::TrimSpaces(text), ref::TrimSpaces(text));
    CheckEqual("RemoveSpaces", vq::RemoveSpaces(text), ref::RemoveSpaces(text));
    CheckEqual("ToLowerCase", vq::ToLowerCase(text), ref::ToLowerCase(text));
    CheckEqual("ToInteger", vq::ToInteger(text), ref::ToInteger(text));
  });
  return 0;
}
