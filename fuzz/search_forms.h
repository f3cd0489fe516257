// SPDX-License-Identifier: MIT
#pragma once
// Runs a check once for each form of the searches that this processor has: 16-byte vectors, and
// with AVX2 32-byte ones, also with the two-run scan cut to runs of 64 positions so that it meets
// a fuzzer's short inputs.
#include <cstddef>
#include <utility>

#include "text/search_width.h"

namespace vq::fuzz {

template <typename Check>
void ForEachSearchForm(Check&& check) {
  using detail::SearchWidth;
  const std::pair<SearchWidth, std::size_t> forms[] = {{SearchWidth::k16, detail::kSearchRun},
                                                       {SearchWidth::k32, detail::kSearchRun},
                                                       {SearchWidth::k32, 64}};
  for (const auto& [width, run] : forms) {
    detail::UseSearchForm(width, run);
    if (detail::CurrentSearchWidth() == width) check();
  }
  detail::UseSearchForm(SearchWidth::k32);
}

}  // namespace vq::fuzz
