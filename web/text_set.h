// SPDX-License-Identifier: MIT
#pragma once
// A set of texts for the cookie merge: members are 32-bit references whose texts the caller
// keeps, in one flat table sized up front, so an insert allocates nothing and touches one or
// two cache lines. std::unordered_set<std::string_view>, reserved up front, allocates a node
// per insert: it fills the merge's set of 20000 names about 7 times as slowly (NameSet* in
// vidquill-bench-web), and the merge of 10000 items takes 2.3 to 2.7 times as long with it.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace vq {

namespace text_set_detail {

inline std::uint64_t Load64(const char* bytes) {
  std::uint64_t value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

inline std::uint64_t Load32(const char* bytes) {
  std::uint32_t value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

inline std::uint64_t Mix(std::uint64_t hash, std::uint64_t word) {
  hash = (hash ^ word) * 0xBF58476D1CE4E5B9u;
  return hash ^ (hash >> 29);
}

}  // namespace text_set_detail

// A hash of every byte of a short text in a few word loads instead of a loop over the bytes
// (the standard library's hash takes as long for a cookie name as the rest of its insert).
// Not keyed, like the standard one.
inline std::uint64_t HashText(std::string_view text) {
  using namespace text_set_detail;
  const char* bytes = text.data();
  std::size_t n = text.size();
  std::uint64_t hash = (n + 1) * 0x9E3779B97F4A7C15u;
  for (; n > 16; bytes += 16, n -= 16) hash = Mix(Mix(hash, Load64(bytes)), Load64(bytes + 8));
  // The rest, 0 to 16 bytes, read as two words that may overlap.
  if (n >= 8) {
    hash = Mix(Mix(hash, Load64(bytes)), Load64(bytes + n - 8));
  } else if (n >= 4) {
    hash = Mix(hash, Load32(bytes) | (Load32(bytes + n - 4) << 32));
  } else if (n > 0) {
    const auto byte = [&](std::size_t i) {
      return static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i]));
    };
    hash = Mix(hash, byte(0) | (byte(n / 2) << 8) | (byte(n - 1) << 16));
  }
  hash = (hash ^ (hash >> 31)) * 0x94D049BB133111EBu;
  return hash ^ (hash >> 32);
}

// Members are references that textOf(ref) turns into their texts; two members never have
// equal texts. Holds at most the expected number of members given at construction.
template <typename TextOf>
class TextSet {
 public:
  TextSet(std::size_t expected, TextOf textOf)
      : mask_(std::bit_ceil(expected + expected / 2 + 16) - 1),
        slots_(mask_ + 1),
        textOf_(std::move(textOf)) {}

  // Adds ref, whose text is text, unless a member with an equal text is there; returns the
  // member now holding the text and whether it is ref.
  std::pair<std::uint32_t, bool> Insert(std::uint32_t ref, std::string_view text) {
    const std::uint64_t hash = HashText(text);
    const std::uint32_t tag = TagOf(hash);
    for (std::size_t at = static_cast<std::size_t>(hash) & mask_;; at = (at + 1) & mask_) {
      Slot& slot = slots_[at];
      if (slot.tag == 0) {
        slot = Slot{tag, ref};
        return {ref, true};
      }
      if (slot.tag == tag && textOf_(slot.ref) == text) return {slot.ref, false};
    }
  }

 private:
  // The slot comes from the low bits, the tag mostly from the high ones; 0 marks a free slot.
  static std::uint32_t TagOf(std::uint64_t hash) {
    return static_cast<std::uint32_t>((hash >> 32) ^ hash) | 1u;
  }

  struct Slot {
    std::uint32_t tag = 0;
    std::uint32_t ref = 0;
  };
  std::size_t mask_;
  std::vector<Slot> slots_;
  TextOf textOf_;
};

}  // namespace vq
