// SPDX-License-Identifier: MIT
#include "text/text_keyed_split.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "tests/reference/text_reference.h"

namespace vq {
namespace {

struct Piece {
  std::string piece;
  std::string key;
  friend bool operator==(const Piece&, const Piece&) = default;
};

void PrintTo(const Piece& p, std::ostream* out) { *out << "[" << p.piece << "|" << p.key << "]"; }

// The split and, for each piece, the key as a search for the first "=" from its start gives it.
std::vector<Piece> Expected(std::string_view text) {
  std::vector<Piece> pieces;
  const TextArray split = reference::SplitText(text, ";");
  for (const TextValue& piece : split.Elements()) {
    const std::int32_t equals = reference::FindText(piece, "=", 1, false);
    pieces.push_back({piece, equals == -1 ? piece : piece.substr(0, equals - 1)});
  }
  return pieces;
}

// Checks the pieces and that they view into text, in order and without overlap.
std::vector<Piece> Split(std::string_view text) {
  std::vector<Piece> pieces;
  const char* next = text.data();
  for (const KeyedPiece& p : SplitKeyedText(text, ';', '=')) {
    EXPECT_GE(p.piece.data(), next);
    EXPECT_LE(p.piece.data() + p.piece.size(), text.data() + text.size());
    EXPECT_EQ(p.key.data(), p.piece.data());
    next = p.piece.data() + p.piece.size();
    pieces.push_back({std::string(p.piece), std::string(p.key)});
  }
  return pieces;
}

TEST(SplitKeyedText, PiecesAndKeys) {
  struct Case {
    std::string text;
    std::vector<Piece> pieces;
  };
  const Case cases[] = {
      {"", {}},
      {"a=1;b=2=3", {{"a=1", "a"}, {"b=2=3", "b"}}},
      {"flag;=v;a=", {{"flag", "flag"}, {"=v", ""}, {"a=", "a"}}},
      {"a;;b;", {{"a", "a"}, {"", ""}, {"b", "b"}}},
      {";", {{"", ""}}},
      {" a = 1 ", {{" a = 1 ", " a "}}},
      // A ";" or "=" that is the second byte of a double-byte unit neither splits nor ends a key.
      {"\x81;x;\x81=y=z", {{"\x81;x", "\x81;x"}, {"\x81=y=z", "\x81=y"}}},
      // An incomplete unit at the end stays in the last piece.
      {"a=1;\x81", {{"a=1", "a"}, {"\x81", "\x81"}}},
      // A lead byte last in a block of 16 pairs with the first byte of the next.
      {"aaaaaaaaaaaaaaa\x81;b=c;d",
       {{"aaaaaaaaaaaaaaa\x81;b=c", "aaaaaaaaaaaaaaa\x81;b"}, {"d", "d"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("[" + c.text + "]");
    EXPECT_EQ(Split(c.text), c.pieces);
    EXPECT_EQ(Expected(c.text), c.pieces);
  }
}

TEST(SplitKeyedText, MatchesSplitAndFindOnRandomTexts) {
  std::mt19937 random(715);
  const auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  static constexpr char kBytes[] = {'a', ';', ';', '=', '=', ' ', '\x81', '\xA1', '\xFE'};
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const int length = below(round % 10 == 0 ? 200 : 40);
    for (int i = 0; i < length; ++i) text += kBytes[below(sizeof kBytes)];
    SCOPED_TRACE("[" + text + "]");
    ASSERT_EQ(Split(text), Expected(text));
  }
}

}  // namespace
}  // namespace vq
