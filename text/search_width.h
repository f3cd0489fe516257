// SPDX-License-Identifier: MIT
#pragma once
// Which vectors the scans use (the text library's searches, the page's UTF-8 check): 32-byte ones
// where the processor has AVX2, otherwise 16-byte ones or none. A long text is searched 32 bytes
// at a time as two runs side by side, each of kSearchRun positions. Tests narrow the width and
// shorten the runs, so that every form runs on a processor that has them and on texts a fuzzer
// makes.
#include <cstddef>

namespace vq::detail {

enum class SearchWidth { k16, k32 };

inline constexpr std::size_t kSearchRun = std::size_t{64} << 10;

SearchWidth CurrentSearchWidth();
std::size_t CurrentSearchRun();

// Tests only: from now on the searches use at most `widest` (k32 gives k16 without AVX2) and
// runs of `run` positions (a multiple of 64). Not while another thread searches.
void UseSearchForm(SearchWidth widest, std::size_t run = kSearchRun);

}  // namespace vq::detail
