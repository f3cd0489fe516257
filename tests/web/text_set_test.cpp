// SPDX-License-Identifier: MIT
#include "web/text_set.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vq {
namespace {

// Every byte of a text counts: changing any one of them, at any length up to a few words and
// a tail, changes the hash.
TEST(TextSet, HashSeesEveryByte) {
  std::set<std::uint64_t> hashes;
  std::size_t count = 0;
  for (std::size_t length = 0; length <= 40; ++length) {
    const std::string base(length, 'a');
    hashes.insert(HashText(base));
    ++count;
    for (std::size_t at = 0; at < length; ++at) {
      for (const char byte : {'b', '\0', '\x80', '\xFF'}) {
        std::string changed = base;
        changed[at] = byte;
        hashes.insert(HashText(changed));
        ++count;
      }
    }
  }
  EXPECT_EQ(hashes.size(), count);
}

// Against a map from text to the first reference inserted with it, on sets filled to the
// count they were made for, with many repeats and many sizes.
TEST(TextSet, InsertKeepsTheFirstOfEachText) {
  std::mt19937 random(42);
  const auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> texts(static_cast<std::size_t>(below(round % 10 == 0 ? 2000 : 60)));
    for (std::string& text : texts) {
      const int length = below(round % 3 == 0 ? 3 : 24);
      for (int i = 0; i < length; ++i) text += "ab\x81"[below(3)];
    }
    TextSet set(texts.size(), [&](std::uint32_t ref) -> std::string_view { return texts[ref]; });
    std::unordered_map<std::string, std::uint32_t> first;
    for (std::uint32_t ref = 0; ref < texts.size(); ++ref) {
      const auto [model, added] = first.emplace(texts[ref], ref);
      ASSERT_EQ(set.Insert(ref, texts[ref]), std::make_pair(model->second, added))
          << "round " << round << " text [" << texts[ref] << "]";
    }
  }
}

}  // namespace
}  // namespace vq
