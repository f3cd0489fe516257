// SPDX-License-Identifier: MIT
#pragma once
// What the fuzz targets share: a check that stops the run with the values that disagree (the
// input itself is saved by libFuzzer as the crash artifact), and the split of an input into
// texts. Texts never hold a zero byte, so a zero byte is the natural field separator.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/escaped_literal.h"

namespace vq::fuzz {

[[noreturn]] inline void Fail(const char* what, std::string_view got, std::string_view want) {
  std::fprintf(stderr, "MISMATCH in %s\n  got:  \"%s\"\n  want: \"%s\"\n", what,
               test::EscapedLiteral(got).c_str(), test::EscapedLiteral(want).c_str());
  std::abort();
}

inline void CheckEqual(const char* what, std::string_view got, std::string_view want) {
  if (got != want) Fail(what, got, want);
}

inline void CheckEqual(const char* what, std::int64_t got, std::int64_t want) {
  if (got != want) Fail(what, std::to_string(got), std::to_string(want));
}

inline void Check(const char* what, bool holds, std::string_view context = {}) {
  if (!holds) Fail(what, context, "(invariant holds)");
}

// The input cut at its zero bytes into `count` fields; missing fields are empty, and the last
// field is cut at its own next zero byte (a text ends there).
inline std::vector<std::string_view> Fields(const std::uint8_t* data, std::size_t size,
                                            std::size_t count) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> fields;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t zero = rest.find('\0');
    fields.push_back(rest.substr(0, zero));
    rest = zero == std::string_view::npos ? std::string_view() : rest.substr(zero + 1);
  }
  return fields;
}

}  // namespace vq::fuzz
