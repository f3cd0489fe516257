// Cost of the cookie merge as the number of items grows: it should grow about linearly.
#include <benchmark/benchmark.h>

#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "text/text_value.h"
#include "web/cookie_merge.h"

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
