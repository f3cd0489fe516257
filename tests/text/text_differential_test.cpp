// SPDX-License-Identifier: MIT
// The stepping operations against their literal references on random GBK-like input: lead
// bytes followed by ASCII letters and quotes, full-width spaces, incomplete units at the end,
// empty texts, and starts and counts below 1 and past the end. Each form of the searches in turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include "tests/reference/text_reference.h"
#include "tests/support/escaped_literal.h"
#include "tests/text/each_search_form.h"
#include "text/text_ops.h"

namespace vq {
namespace {

class Generator {
 public:
  explicit Generator(unsigned seed) : random_(seed) {}

  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  std::string Text(int maxLength) {
    // Few distinct bytes, so that sought texts occur often, in and across units.
    static constexpr char kBytes[] = {'a', 'A', 'b',    'Z',    ';',    ' ',    '"',    '-',
                                      '1', '9', '\x81', '\xA1', '\xA3', '\xB0', '\xD2', '\xFD'};
    const int length = Below(maxLength + 1);
    std::string text;
    for (int i = 0; i < length; ++i) text += kBytes[Below(sizeof kBytes)];
    return text;
  }

  // Often a piece of the text itself, so that matches at every alignment are tried; now and
  // then a long one, for the block-wise comparisons.
  std::string Sought(const std::string& text) {
    if (!text.empty() && Below(2) == 0) {
      const int at = Below(static_cast<int>(text.size()));
      if (Below(8) != 0) {
        return text.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(1 + Below(4)));
      }
      // Long: letters in either case, and now and then one inner byte changed, so that the
      // first and last bytes still agree where the rest does not.
      std::string sought =
          text.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(16 + Below(24)));
      for (char& c : sought) {
        if (((c | 0x20) >= 'a' && (c | 0x20) <= 'z') && Below(2) == 0) c ^= 0x20;
      }
      if (sought.size() > 2 && Below(3) == 0) {
        sought[1 + static_cast<std::size_t>(Below(static_cast<int>(sought.size()) - 2))] ^= 1;
      }
      return sought;
    }
    return Text(3);
  }

  std::optional<std::int32_t> Number(const std::string& text) {
    if (Below(4) == 0) return std::nullopt;
    return Below(static_cast<int>(text.size()) + 7) - 3;
  }

 private:
  std::mt19937 random_;
};

std::string Describe(const std::string& text, const std::string& sought,
                     std::optional<std::int32_t> start, std::optional<std::int32_t> count) {
  return "text \"" + test::EscapedLiteral(text) + "\" sought \"" + test::EscapedLiteral(sought) +
         "\" start " + (start ? std::to_string(*start) : "-") + " count " +
         (count ? std::to_string(*count) : "-");
}

class Differential : public test::EachSearchForm {};
VQ_FOR_EACH_SEARCH_FORM(Differential);

TEST_P(Differential, SteppingOperationsAgreeWithTheReferences) {
  Generator generate(20261231);
  for (int round = 0; round < 4000; ++round) {
    // Mostly short texts; some long enough for the block-wise scans.
    const std::string text = generate.Text(round % 8 == 0 ? 300 : 24);
    const std::string sought = generate.Sought(text);
    const std::string replacement = generate.Text(3);
    const auto start = generate.Number(text);
    const auto count = generate.Number(text);
    const bool ignoreCase = generate.Below(2) == 0;
    SCOPED_TRACE(Describe(text, sought, start, count));

    ASSERT_EQ(FindText(text, sought, start, ignoreCase),
              reference::FindText(text, sought, start, ignoreCase));
    ASSERT_EQ(FindTextBackward(text, sought, start, ignoreCase),
              reference::FindTextBackward(text, sought, start, ignoreCase));
    ASSERT_EQ(ReplaceText(text, sought, replacement, start, count, !ignoreCase),
              reference::ReplaceText(text, sought, replacement, start, count, !ignoreCase));
    ASSERT_EQ(SplitText(text, sought, count).Elements(),
              reference::SplitText(text, sought, count).Elements());
    ASSERT_EQ(TrimSpaces(text), reference::TrimSpaces(text));
    ASSERT_EQ(RemoveSpaces(text), reference::RemoveSpaces(text));
    std::string inPlace = text;
    RemoveSpacesInPlace(inPlace);
    ASSERT_EQ(inPlace, reference::RemoveSpaces(text));
    ASSERT_EQ(ToLowerCase(text), reference::ToLowerCase(text));
    ASSERT_EQ(ToInteger(text), reference::ToInteger(text));
    // The defaults as the callers use them.
    ASSERT_EQ(FindText(text, sought), reference::FindText(text, sought));
    ASSERT_EQ(FindTextBackward(text, sought), reference::FindTextBackward(text, sought));
    ASSERT_EQ(ReplaceText(text, sought, replacement),
              reference::ReplaceText(text, sought, replacement));
    ASSERT_EQ(SplitText(text, sought).Elements(), reference::SplitText(text, sought).Elements());
  }
}

// Long runs of double-byte units whose second bytes spell the sought text, where a scan that
// loses the unit boundary would report a match.
TEST_P(Differential, LongDoubleByteRuns) {
  Generator generate(7);
  for (int round = 0; round < 300; ++round) {
    std::string text;
    const int units = generate.Below(200);
    for (int i = 0; i < units; ++i) {
      text += generate.Below(3) == 0 ? "x" : "\xB0";
      text += generate.Below(2) == 0 ? "a" : "\xB0";
    }
    if (generate.Below(2) == 0) text += "\xB0";  // maybe an incomplete unit at the end
    const std::string sought = generate.Below(2) == 0 ? "a\xB0"
                                                      : "\xB0"
                                                        "a";
    SCOPED_TRACE(test::EscapedLiteral(text) + " / " + test::EscapedLiteral(sought));
    for (const bool ignoreCase : {false, true}) {
      ASSERT_EQ(FindText(text, sought, std::nullopt, ignoreCase),
                reference::FindText(text, sought, std::nullopt, ignoreCase));
      ASSERT_EQ(FindText(text, sought, 2, ignoreCase),
                reference::FindText(text, sought, 2, ignoreCase));
      ASSERT_EQ(FindTextBackward(text, sought, std::nullopt, ignoreCase),
                reference::FindTextBackward(text, sought, std::nullopt, ignoreCase));
    }
    ASSERT_EQ(ReplaceText(text, sought, "-"), reference::ReplaceText(text, sought, "-"));
    ASSERT_EQ(SplitText(text, sought).Elements(), reference::SplitText(text, sought).Elements());
  }
}

// Texts in which nearly every position is a candidate (first and last byte agree) and the sought
// text occurs once, planted around the seams of the two-run scan: the end of the first run, the
// second run before, at and after the 32 steps it keeps, and the next pair. Lead bytes put some
// plants on second bytes, where they must not be found.
TEST_P(Differential, OneMatchAmongCandidates) {
  const std::size_t run = GetParam().run;
  // The pairs of runs start after the whole steps of a quarter run scanned alone.
  const std::size_t pair = run / 4 / 64 * 64;
  const std::size_t second = pair + run;  // where the first pair's second run starts
  std::mt19937 random(3);
  std::string dense;  // a candidate at every fourth position
  while (dense.size() < pair + std::max(3 * run, run + 40 * 64) + 300) {
    dense += 'c';
    dense += "bx;"[random() % 3];
    dense += "bA\xB0"[random() % 3];
    dense += '"';
  }
  // Also with no candidate in the first run, so that the second one fills its list alone.
  const std::string quiet = std::string(second, 'x') + dense.substr(second);
  const std::string sought = "cab\"";
  for (const std::string* filler : {&std::as_const(dense), &quiet}) {
    for (const std::size_t at :
         {pair + 1, second - 2, second + 31 * 64 + 1, second + 32 * 64 + 5, second + 33 * 64 + 7,
          second + run - 3, second + run + 65, filler->size() - 9}) {
      SCOPED_TRACE(testing::Message() << (filler == &dense ? "dense" : "quiet") << " at " << at);
      std::string text = *filler;
      text.replace(at, sought.size(), sought);
      for (const bool ignoreCase : {false, true}) {
        ASSERT_EQ(FindText(text, sought, std::nullopt, ignoreCase),
                  reference::FindText(text, sought, std::nullopt, ignoreCase));
      }
    }
  }
}

}  // namespace
}  // namespace vq
