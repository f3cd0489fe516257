// SPDX-License-Identifier: MIT
#include "web/cookie_merge.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/reference/cookie_reference.h"
#include "tests/support/escaped_literal.h"
#include "text/text_ops.h"

namespace vq {
namespace {

std::vector<TextValue> Items(std::string_view text, std::string_view separator) {
  return SplitText(text, separator).Elements();
}

TextArray Array(std::vector<TextValue> members) { return TextArray(std::move(members)); }

bool HasBlank(std::string_view text) { return RemoveSpaces(text) != text; }

// The invariants every merged cookie string keeps, given the two inputs as they were before
// the merge.
void ExpectMergedInvariants(std::string_view cookies, std::string_view newCookies,
                            std::string_view merged) {
  std::vector<TextValue> items = Items(merged, "; ");
  // The split drops an empty last item, which the merge can leave standing.
  if (TextRight(merged, 2) == "; ") items.emplace_back();
  TextValue rejoined;
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_FALSE(HasBlank(items[i])) << "blank inside [" << test::EscapedLiteral(items[i]) << "]";
    EXPECT_NE(TextRight(items[i], 8), "=deleted")
        << "marker [" << test::EscapedLiteral(items[i]) << "]";
    rejoined += (i == 0 ? "" : "; ") + items[i];
  }
  EXPECT_EQ(rejoined, merged) << "items not joined by exactly \"; \"";
  EXPECT_EQ(std::set<TextValue>(items.begin(), items.end()).size(), items.size())
      << "repeated item";

  // New items first, in their own order; then old ones, in theirs.
  const std::vector<TextValue> newItems = Items(RemoveSpaces(newCookies), ";");
  const std::vector<TextValue> oldItems = Items(RemoveSpaces(cookies), ";");
  std::size_t at = 0;
  for (const TextValue& item : newItems) {
    if (at < items.size() && items[at] == item) ++at;
  }
  std::set<TextValue> newNames;
  for (const TextValue& item : newItems) newNames.insert(CookieName(item));
  std::map<TextValue, std::size_t> firstOfName;
  for (std::size_t i = 0; i < oldItems.size(); ++i) firstOfName.emplace(CookieName(oldItems[i]), i);
  std::size_t oldAt = 0;
  for (; at < items.size(); ++at) {
    const TextValue name = CookieName(items[at]);
    SCOPED_TRACE("item [" + test::EscapedLiteral(items[at]) + "]");
    EXPECT_EQ(newNames.count(name), 0u) << "old item beside a new one of its name";
    while (oldAt < oldItems.size() && oldItems[oldAt] != items[at]) ++oldAt;
    ASSERT_LT(oldAt, oldItems.size()) << "neither new nor old, or out of order";
    EXPECT_EQ(firstOfName[name], oldAt) << "not the first old item of its name";
    ++oldAt;
  }
}

struct MergeCase {
  std::string cookies;
  std::string newCookies;
  std::string merged;
  std::string newCookiesAfter;
};

TEST(CookieMerge, MergesByTheRules) {
  const MergeCase cases[] = {
      {"a=1; b=2", "b=3; c=4", "b=3; c=4; a=1", "b=3;c=4"},
      {"", "theme=dark; lang=en", "theme=dark; lang=en", "theme=dark;lang=en"},
      {"a=1;b=2", "", "a=1; b=2", ""},
      {"", "", "", ""},
      // Deletion markers remove old items and are never written out themselves.
      {"a=1; k=abc", "k=deleted", "a=1", "k=deleted"},
      {"a=1", "a=1; a=deleted", "a=1", "a=1;a=deleted"},
      {"k=deleted; a=1", "", "a=1", ""},
      {"a=deleted; a=1", "", "", ""},
      {"a=DELETED", "", "a=DELETED", ""},
      {"deleted", "", "deleted", ""},
      {"=deleted", "", "", ""},
      {"a=x=deleted", "", "", ""},
      // Names compare byte for byte; the first old item of a name wins.
      {"K=1", "k=2", "k=2; K=1", "k=2"},
      {"a=1; b=2; a=3", "", "a=1; b=2", ""},
      {"a=1; a=2", "b=5", "b=5; a=1", "b=5"},
      {"x=9", "a=1; a=2", "a=1; a=2; x=9", "a=1;a=2"},
      {"x=9", "a=1; a=1", "a=1; x=9", "a=1;a=1"},
      // Blanks go everywhere, values included; full-width ones too.
      {"q=hello world; b=2", "c=3", "c=3; q=helloworld; b=2", "c=3"},
      {" a = 1 ", "a=2", "a=2", "a=2"},
      {"a=\xA1\xA1x\xA1\xA1y",
       "\xA1\xA1"
       "b=2;\xA1\xA1"
       "c=\xA1\xA1",
       "b=2; c=; a=xy", "b=2;c="},
      {"a=1\t", "", "a=1\t", ""},
      // The name ends at the first "="; an item without one is all name.
      {"a=b=c", "a=z", "a=z", "a=z"},
      {"v=abc==", "v=def==", "v=def==", "v=def=="},
      {"flag; a=1", "flag=on", "flag=on; a=1", "flag=on"},
      // Empty items.
      {"a=1;", "b=2;", "b=2; a=1", "b=2;"},
      {"a=1;;b=2", "", "a=1; ; b=2", ""},
      {";a=1", "", "; a=1", ""},
      {"x=1", ";;a=1", "; a=1; x=1", ";;a=1"},
      {"x=1", "a=1;;", "a=1; ; x=1", "a=1;;"},
      {"a=1;;", "", "a=1", ""},
      {"", "a=1;;;", "a=1; ", "a=1;;;"},
  };
  for (const MergeCase& c : cases) {
    SCOPED_TRACE("cookies [" + test::EscapedLiteral(c.cookies) + "] new [" +
                 test::EscapedLiteral(c.newCookies) + "]");
    TextValue cookies = c.cookies;
    TextValue newCookies = c.newCookies;
    const TextValue result = CookieMerge(cookies, newCookies);
    EXPECT_EQ(cookies, c.merged);
    EXPECT_EQ(result, c.merged);
    EXPECT_EQ(newCookies, c.newCookiesAfter);
    ExpectMergedInvariants(c.cookies, c.newCookies, cookies);
  }
}

TEST(CookieMerge, SmallRoutines) {
  EXPECT_EQ(TextArrayFind(TextArray(), "a"), -1);
  EXPECT_EQ(TextArrayFind(Array({"a", "b", "a"}), "a"), 1);
  EXPECT_EQ(TextArrayFind(Array({"a", "b", "a"}), "b"), 2);
  EXPECT_EQ(TextArrayFind(Array({"a", ""}), ""), 2);
  EXPECT_EQ(TextArrayFind(Array({"A"}), "a"), -1);

  EXPECT_EQ(TextListDedup("b; a; b; c; a", "; "), "b; a; c");
  EXPECT_EQ(TextListDedup("", "; "), "");
  EXPECT_EQ(TextListDedup("a; ; b; ; ", "; "), "a; ; b");

  EXPECT_EQ(CookieName(" a =1"), "a");
  EXPECT_EQ(CookieName("=1"), "");
  EXPECT_EQ(CookieName("\xA1\xA1"
                       "flag\xA1\xA1"),
            "flag");
  EXPECT_FALSE(CookieNameExists(TextArray(), ""));
  EXPECT_TRUE(CookieNameExists(Array({"x=1", "a=2"}), "a"));
  EXPECT_FALSE(CookieNameExists(Array({"x=1", "A=2"}), "a"));
}

// Cookie strings made of the pieces that matter to the merge: a few names (so that they
// repeat), "=", deletion values, separators, ASCII and full-width blanks anywhere, tabs,
// double-byte units (including lead bytes before ";", " " and "="), and now and then any
// non-zero byte. Now and then a long one, for the scans that take 16 bytes at a time.
TextValue RandomCookieString(std::mt19937& random, int maxPieces) {
  static const char* const kPieces[] = {
      "a",  "b",        "K",     "k",     "x",     "=",        "=",         "1",        "v=2",
      ";",  ";",        ";",     "; ",    " ",     "\xA1\xA1", "deleted",   "=deleted", "=DELETED",
      "\t", "\xB0\xA1", "\x81;", "\x81 ", "\x81=", "\xA1",     "=x=deleted"};
  constexpr std::size_t kCount = sizeof(kPieces) / sizeof(kPieces[0]);
  TextValue text;
  const int length = std::uniform_int_distribution<int>(0, maxPieces)(random);
  for (int i = 0; i < length; ++i) {
    if (std::uniform_int_distribution<int>(0, 19)(random) == 0) {
      text += static_cast<char>(std::uniform_int_distribution<int>(1, 255)(random));
    } else {
      text += kPieces[std::uniform_int_distribution<std::size_t>(0, kCount - 1)(random)];
    }
  }
  return text;
}

TEST(CookieMerge, MatchesTheLiteralMergeOnRandomStrings) {
  std::mt19937 random(20261231);
  for (int round = 0; round < 2000; ++round) {
    const int maxPieces = round % 8 == 0 ? 160 : 24;
    const TextValue cookiesBefore = RandomCookieString(random, maxPieces);
    const TextValue newBefore = RandomCookieString(random, maxPieces);
    SCOPED_TRACE("cookies [" + test::EscapedLiteral(cookiesBefore) + "] new [" +
                 test::EscapedLiteral(newBefore) + "]");

    TextValue cookies = cookiesBefore;
    TextValue newCookies = newBefore;
    const TextValue result = CookieMerge(cookies, newCookies);
    TextValue expectedCookies = cookiesBefore;
    TextValue expectedNew = newBefore;
    const TextValue expected = reference::CookieMerge(expectedCookies, expectedNew);

    ASSERT_EQ(result, expected);
    ASSERT_EQ(cookies, expectedCookies);
    ASSERT_EQ(newCookies, expectedNew);
    ExpectMergedInvariants(cookiesBefore, newBefore, cookies);
    if (HasFailure()) return;

    for (std::string_view separator : {"; ", ";"}) {
      ASSERT_EQ(TextListDedup(cookiesBefore, separator),
                reference::TextListDedup(cookiesBefore, TextValue(separator)));
    }
  }
}

}  // namespace
}  // namespace vq
