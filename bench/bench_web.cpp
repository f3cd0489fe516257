// SPDX-License-Identifier: MIT
// Cost of the cookie merge as the number of items grows: it should grow about linearly.
// NameSet/* time the inserts the merge makes into its set of names, with its own set and with
// std::unordered_set, to show what the hand-made one is worth.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "text/text_keyed_split.h"
#include "text/text_ops.h"
#include "text/text_value.h"
#include "web/cookie_merge.h"
#include "web/text_set.h"

namespace {

// n old items and n new ones. A third of the new names are old names; a fifth of those are
// deletion markers.
struct CookieStrings {
  vq::TextValue cookies;
  vq::TextValue newCookies;
};

CookieStrings MakeCookieStrings(int n) {
  CookieStrings strings;
  for (int i = 0; i < n; ++i) {
    if (i > 0) strings.cookies += "; ";
    strings.cookies += "old" + std::to_string(i) + "=value" + std::to_string(i);
  }
  for (int i = 0; i < n; ++i) {
    if (i > 0) strings.newCookies += "; ";
    if (i % 15 == 0) {
      strings.newCookies += "old" + std::to_string(n - 1 - i) + "=deleted";
    } else if (i % 3 == 0) {
      strings.newCookies += "old" + std::to_string(i) + "=fresh" + std::to_string(i);
    } else {
      strings.newCookies += "new" + std::to_string(i) + "=value" + std::to_string(i);
    }
  }
  return strings;
}

void CookieMerge(benchmark::State& state) {
  const CookieStrings strings = MakeCookieStrings(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    vq::TextValue cookies = strings.cookies;
    vq::TextValue newCookies = strings.newCookies;
    benchmark::DoNotOptimize(vq::CookieMerge(cookies, newCookies));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(CookieMerge)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The names the merge puts into its set, in its order: those of the new items, then those of
// the old ones.
struct MergeNames {
  CookieStrings strings;
  std::vector<std::string_view> names;
};

MergeNames MakeMergeNames(int n) {
  MergeNames merge{MakeCookieStrings(n), {}};
  vq::RemoveSpacesInPlace(merge.strings.cookies);
  vq::RemoveSpacesInPlace(merge.strings.newCookies);
  for (const vq::TextValue* text : {&merge.strings.newCookies, &merge.strings.cookies}) {
    for (const vq::KeyedPiece& item : vq::SplitKeyedText(*text, ';', '=')) {
      merge.names.push_back(item.key);
    }
  }
  return merge;
}

void NameSetOwn(benchmark::State& state) {
  const MergeNames merge = MakeMergeNames(static_cast<int>(state.range(0)));
  const auto nameOf = [&](std::uint32_t ref) { return merge.names[ref]; };
  for (auto _ : state) {
    vq::TextSet names(merge.names.size(), nameOf);
    for (std::uint32_t ref = 0; ref < merge.names.size(); ++ref) {
      benchmark::DoNotOptimize(names.Insert(ref, merge.names[ref]));
    }
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(NameSetOwn)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void NameSetStd(benchmark::State& state) {
  const MergeNames merge = MakeMergeNames(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::unordered_set<std::string_view> names;
    names.reserve(merge.names.size());
    for (const std::string_view name : merge.names) {
      benchmark::DoNotOptimize(names.insert(name));
    }
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(NameSetStd)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
#if defined(__GLIBC__)
  // Every size measured against the same heap: by default glibc keeps the few hundred KiB of a
  // 1000-item merge between iterations but hands the few MiB of a 10000-item one back to the
  // system after each, so that only the larger size pays for faulting fresh pages in again
  // (several microseconds a page on a virtual machine), which says nothing about the merge.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
