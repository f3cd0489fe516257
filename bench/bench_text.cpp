// SPDX-License-Identifier: MIT
// Search speed over a 64 MiB page with the sought text only at its end, against
// std::string_view::find of the same text in the same buffer and against memchr of a byte the
// buffer does not hold (MemchrAbsent: what one core can read). Two pages: plain mark-up, and
// mark-up of which about a third of the bytes are GBK double-byte units, some with ASCII
// letters and quotes as second bytes. DeriveVideoAddress (and ReadPreviewVideo, the command line's
// default reading) also runs on a UTF-8 page of the same
// mark-up, its texts made of Chinese characters in UTF-8 (about two fifths of its bytes), and on
// both with a Chinese character in the preview address, where the page's reading decides the
// outcome and a UTF-8 page is validated whole.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "app/derive_video_address.h"
#include "app/preview_video.h"
#include "app/utf8_scan.h"
#include "text/byte_buffer.h"
#include "text/text_between.h"
#include "text/text_ops.h"

#ifdef VQ_BENCH_SIMDJSON
#include <simdjson.h>
#endif

namespace {

constexpr std::size_t kPageSize = 64u << 20;
constexpr std::string_view kMarker = "class=\"video-preview\" src=\"";
constexpr std::string_view kMarkerCapitals = "CLASS=\"VIDEO-PREVIEW\" SRC=\"";
constexpr std::string_view kTail = "<img class=\"video-preview\" src=\"https://h/u/abc.jpg\">";
// 封 in GBK and in UTF-8.
constexpr std::string_view kGbkTail =
    "<img class=\"video-preview\" src=\"https://h/u/\xB7\xE2.jpg\">";
constexpr std::string_view kUtf8Tail =
    "<img class=\"video-preview\" src=\"https://h/u/\xE5\xB0\x81.jpg\">";
constexpr std::string_view kEnd = "</body></html>\n";

enum class Flavour { kAscii, kGbk, kUtf8 };

void AppendGbkRun(std::mt19937& random, std::string& page, int units) {
  static constexpr std::string_view kAsciiSeconds = "\"acrsvdeiopAZ=";
  for (int i = 0; i < units; ++i) {
    page += static_cast<char>(0x81 + random() % 0x7E);
    if (random() % 4 == 0) {
      page += kAsciiSeconds[random() % kAsciiSeconds.size()];
    } else {
      page += static_cast<char>(0x80 + random() % 0x7F);
    }
  }
}

// Characters of the basic Chinese block, U+4E00..U+9FA5, as three bytes each.
void AppendUtf8Run(std::mt19937& random, std::string& page, int characters) {
  for (int i = 0; i < characters; ++i) {
    const unsigned code = 0x4E00 + random() % (0x9FA6 - 0x4E00);
    page += static_cast<char>(0xE0 | (code >> 12));
    page += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    page += static_cast<char>(0x80 | (code & 0x3F));
  }
}

void AppendRun(std::mt19937& random, std::string& page, Flavour flavour, int units) {
  if (flavour == Flavour::kUtf8) {
    AppendUtf8Run(random, page, units);
  } else {
    AppendGbkRun(random, page, units);
  }
}

std::string MakePage(Flavour flavour, std::string_view tail = kTail) {
  std::mt19937 random(flavour == Flavour::kAscii ? 1 : 2);
  std::string page;
  page.reserve(kPageSize + 256);
  page += "<!DOCTYPE html><html><head><meta charset=\"gbk\"><title>share</title></head><body>\n";
  static constexpr std::string_view kClasses[] = {"item",    "video-card", "preview", "author",
                                                  "caption", "cover",      "stats"};
  while (page.size() + tail.size() + 200 < kPageSize) {
    const unsigned n = random() % 100000;
    page += "<div class=\"";
    page += kClasses[random() % std::size(kClasses)];
    page += "\" data-id=\"" + std::to_string(n) + "\"><a href=\"https://site.test/v/" +
            std::to_string(n) + "?from=share\" title=\"";
    if (flavour != Flavour::kAscii) {
      AppendRun(random, page, flavour, 8 + static_cast<int>(random() % 12));
    } else {
      page += "Clip number " + std::to_string(n);
    }
    page += "\">";
    if (flavour != Flavour::kAscii) {
      AppendRun(random, page, flavour, 14 + static_cast<int>(random() % 24));
    } else {
      page += "A short description of clip " + std::to_string(n) + " and its author";
    }
    page +=
        "</a><img src=\"https://img.test/" + std::to_string(n) + ".png\" width=\"120\"></div>\n";
  }
  page += tail;
  page += kEnd;
  return page;
}

const std::string& Page(Flavour flavour) {
  static const std::string ascii = MakePage(Flavour::kAscii);
  static const std::string gbk = MakePage(Flavour::kGbk);
  static const std::string utf8 = MakePage(Flavour::kUtf8);
  return flavour == Flavour::kAscii ? ascii : flavour == Flavour::kGbk ? gbk : utf8;
}

std::int32_t ExpectedPosition(const std::string& page) {
  // The marker follows "<img " in the tail.
  return static_cast<std::int32_t>(page.size() - kEnd.size() - kTail.size() + 5 + 1);
}

void Finish(benchmark::State& state, const std::string& page) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(page.size()));
}

void BenchFindText(benchmark::State& state, Flavour flavour) {
  const std::string& page = Page(flavour);
  for (auto _ : state) {
    const std::int32_t found = vq::FindText(page, kMarker);
    benchmark::DoNotOptimize(found);
    if (found != ExpectedPosition(page)) state.SkipWithError("wrong position");
  }
  Finish(state, page);
}

void BenchFindTextIgnoreCase(benchmark::State& state, Flavour flavour) {
  const std::string& page = Page(flavour);
  for (auto _ : state) {
    const std::int32_t found = vq::FindText(page, kMarkerCapitals, std::nullopt, true);
    benchmark::DoNotOptimize(found);
    if (found != ExpectedPosition(page)) state.SkipWithError("wrong position");
  }
  Finish(state, page);
}

void BenchTextBetween(benchmark::State& state, Flavour flavour) {
  const std::string& page = Page(flavour);
  for (auto _ : state) {
    const vq::TextValue between = vq::TextBetween(page, kMarker, ".jpg");
    benchmark::DoNotOptimize(between.data());
    if (between != "https://h/u/abc") state.SkipWithError("wrong text");
  }
  Finish(state, page);
}

void DeriveFrom(benchmark::State& state, const std::string& page, std::string_view expected) {
  const vq::ByteBuffer body(page);
  for (auto _ : state) {
    const vq::TextValue video = vq::DeriveVideoAddress(body);
    benchmark::DoNotOptimize(video.data());
    if (video != expected) state.SkipWithError("wrong address");
  }
  Finish(state, page);
}

void BenchDeriveVideoAddress(benchmark::State& state, Flavour flavour) {
  DeriveFrom(state, Page(flavour), "https://h/u/abc.mp4");
}

void BenchDeriveChineseAddress(benchmark::State& state, Flavour flavour) {
  static const std::string gbk = MakePage(Flavour::kGbk, kGbkTail);
  static const std::string utf8 = MakePage(Flavour::kUtf8, kUtf8Tail);
  DeriveFrom(state, flavour == Flavour::kGbk ? gbk : utf8, "https://h/u/\xB7\xE2.mp4");
}

// The command line's default reading of the same pages: the preview attribute as mark-up.
void BenchReadPreviewVideo(benchmark::State& state, Flavour flavour) {
  const std::string& page = Page(flavour);
  for (auto _ : state) {
    const vq::PreviewVideo preview = vq::ReadPreviewVideo(page);
    benchmark::DoNotOptimize(preview.video.data());
    if (preview.video != "https://h/u/abc.mp4") state.SkipWithError("wrong address");
  }
  Finish(state, page);
}

void BenchStringViewFind(benchmark::State& state, Flavour flavour) {
  const std::string& page = Page(flavour);
  const std::string_view view(page);
  for (auto _ : state) {
    const std::size_t found = view.find(kMarker);
    benchmark::DoNotOptimize(found);
    if (found + 1 != static_cast<std::size_t>(ExpectedPosition(page))) {
      state.SkipWithError("wrong position");
    }
  }
  Finish(state, page);
}

void BenchMemchrAbsent(benchmark::State& state, Flavour flavour) {
  const std::string& page = Page(flavour);
  // The lowest byte value the page does not hold.
  bool held[256] = {};
  for (const char byte : page) held[static_cast<unsigned char>(byte)] = true;
  const auto absent =
      static_cast<int>(std::find(std::begin(held), std::end(held), false) - std::begin(held));
  if (absent == 256) state.SkipWithError("every byte value is in the page");
  for (auto _ : state) {
    const void* found = std::memchr(page.data(), absent, page.size());
    benchmark::DoNotOptimize(found);
    if (found != nullptr) state.SkipWithError("found");
  }
  Finish(state, page);
}

// The page's UTF-8 reading (which also finds the first zero byte) over the whole page (from
// memory) and over its last 256 KiB again and again (from the cache, as the one-pass reading
// meets each piece), beside simdjson's validate_utf8 alone and with the memchr for the zero byte
// that the reading would then need, where the benchmark was built with simdjson.
std::string_view Stretch(Flavour flavour, bool cached) {
  const std::string& page = Page(flavour);
  std::string_view stretch(page);
  if (cached) stretch.remove_prefix(page.size() - (256u << 10));
  while ((static_cast<unsigned char>(stretch.front()) & 0xC0) == 0x80) stretch.remove_prefix(1);
  return stretch;
}

void BenchReadUtf8(benchmark::State& state, Flavour flavour, bool cached) {
  const std::string_view stretch = Stretch(flavour, cached);
  for (auto _ : state) {
    vq::detail::Utf8Scan scan = vq::detail::StartUtf8Scan();
    vq::detail::ReadUtf8(stretch, stretch.size(), scan);
    benchmark::DoNotOptimize(scan);
    if (scan.illFormed) state.SkipWithError("ill-formed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(stretch.size()));
}

#ifdef VQ_BENCH_SIMDJSON
template <bool kZeroByte>
void BenchSimdjsonUtf8(benchmark::State& state, Flavour flavour, bool cached) {
  const std::string_view stretch = Stretch(flavour, cached);
  for (auto _ : state) {
    const bool valid = simdjson::validate_utf8(stretch.data(), stretch.size());
    benchmark::DoNotOptimize(valid);
    if (!valid) state.SkipWithError("ill-formed");
    if constexpr (kZeroByte) {
      const void* zeroByte = std::memchr(stretch.data(), 0, stretch.size());
      benchmark::DoNotOptimize(zeroByte);
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(stretch.size()));
}
#endif

// The console table, then each goal's figure from the medians (or the single runs without
// repetitions): the searches' bytes per second over MemchrAbsent's on the same page, and the
// UTF-8 derivations' time over the GBK ones.
class GoalReporter : public benchmark::ConsoleReporter {
 public:
  // Colour only on a terminal: the figures are meant to be read from files as well.
  explicit GoalReporter(bool colour) : ConsoleReporter(colour ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (!median && (run.run_type != Run::RT_Iteration || run.repetitions > 1)) continue;
      const auto rate = run.counters.find("bytes_per_second");
      figures_[run.run_name.str()] = {run.GetAdjustedRealTime(),
                                      rate == run.counters.end() ? 0.0 : rate->second.value};
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const char* flavour : {"ascii", "gbk"}) {
      const auto memchr = figures_.find(std::string("MemchrAbsent/") + flavour);
      if (memchr == figures_.end() || memchr->second.rate == 0) continue;
      for (const char* name : {"FindText", "FindTextIgnoreCase", "TextBetween"}) {
        const auto it = figures_.find(std::string(name) + "/" + flavour);
        if (it == figures_.end()) continue;
        std::printf("memchr_ratio %s/%s %.3f (goal at least 0.9)\n", name, flavour,
                    it->second.rate / memchr->second.rate);
      }
    }
    for (const char* name : {"DeriveVideoAddress", "DeriveChineseAddress"}) {
      const auto gbk = figures_.find(std::string(name) + "/gbk/real_time");
      const auto utf8 = figures_.find(std::string(name) + "/utf8/real_time");
      if (gbk == figures_.end() || utf8 == figures_.end() || gbk->second.time == 0) continue;
      std::printf("utf8_ratio %s %.3f (goal at most 1.2)\n", name,
                  utf8->second.time / gbk->second.time);
    }
    std::fflush(stdout);
  }

 private:
  struct Figure {
    double time;
    double rate;
  };
  std::map<std::string, Figure> figures_;
};

}  // namespace

int main(int argc, char** argv) {
  using Bench = void (*)(benchmark::State&, Flavour);
  const struct {
    const char* name;
    Bench bench;
  } benches[] = {{"FindText", BenchFindText},
                 {"FindTextIgnoreCase", BenchFindTextIgnoreCase},
                 {"TextBetween", BenchTextBetween},
                 {"StringViewFind", BenchStringViewFind},
                 {"MemchrAbsent", BenchMemchrAbsent}};
  for (const auto& bench : benches) {
    for (const auto& [flavour, suffix] :
         {std::pair{Flavour::kAscii, "/ascii"}, std::pair{Flavour::kGbk, "/gbk"}}) {
      benchmark::RegisterBenchmark((std::string(bench.name) + suffix).c_str(), bench.bench, flavour)
          ->Unit(benchmark::kMillisecond);
    }
  }
  // The goal: a UTF-8 page within 1.2 times the time of the GBK page.
  const struct {
    const char* name;
    Bench bench;
  } derives[] = {{"DeriveVideoAddress", BenchDeriveVideoAddress},
                 {"DeriveChineseAddress", BenchDeriveChineseAddress},
                 {"ReadPreviewVideo", BenchReadPreviewVideo}};
  for (const auto& [name, bench] : derives) {
    for (const auto& [flavour, suffix] :
         {std::pair{Flavour::kGbk, "/gbk"}, std::pair{Flavour::kUtf8, "/utf8"}}) {
      // Real time: work on a second thread would be missed by the CPU time of this one.
      benchmark::RegisterBenchmark((std::string(name) + suffix).c_str(), bench, flavour)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
  }
  using Read = void (*)(benchmark::State&, Flavour, bool);
  const std::pair<const char*, Read> reads[] = {
      {"ReadUtf8", BenchReadUtf8},
#ifdef VQ_BENCH_SIMDJSON
      {"SimdjsonUtf8", BenchSimdjsonUtf8<false>},
      {"SimdjsonUtf8Memchr", BenchSimdjsonUtf8<true>},
#endif
  };
  for (const auto& [name, read] : reads) {
    for (const bool cached : {false, true}) {
      for (const auto& [flavour, suffix] :
           {std::pair{Flavour::kAscii, "/ascii"}, std::pair{Flavour::kUtf8, "/utf8"}}) {
        benchmark::RegisterBenchmark(
            (std::string(name) + (cached ? "Cached" : "") + suffix).c_str(), read, flavour, cached)
            ->Unit(benchmark::kMicrosecond);
      }
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  GoalReporter reporter(isatty(STDOUT_FILENO) != 0);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
