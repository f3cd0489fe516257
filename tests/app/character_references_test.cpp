// SPDX-License-Identifier: MIT
#include "app/character_references.h"

#include <gtest/gtest.h>

#include "tests/support/escaped_literal.h"

namespace vq {
namespace {

TEST(CharacterReferencesTest, DecodedAsHtmlReadsAnAttributeValue) {
  struct Case {
    const char* value;
    const char* decoded;  // on a UTF-8 page
  };
  const Case cases[] = {
      {"play?id=5&amp;f=x.jpg", "play?id=5&f=x.jpg"},
      {"a&#38;b&#x26;c&#X26;d", "a&b&c&d"},
      {"&lt;&gt;&quot;&apos;", "<>\"'"},
      {"&AMP;&LT;&GT;&QUOT;", "&<>\""},
      // Without ";": decoded unless "=" or a letter or digit follows; never for apos.
      {"?a=1&copy=2", "?a=1&copy=2"},
      {"?a=1&amp=2&ampx&amp3", "?a=1&amp=2&ampx&amp3"},
      {"x&amp y&lt.z&gt", "x& y<.z>"},
      {"&apos x", "&apos x"},
      // Not references at all.
      {"a & b &; &#; &#x; &unknown; &Amp;", "a & b &; &#; &#x; &unknown; &Amp;"},
      // Numeric ones end at the first non-digit, ";" or not.
      {"&#65x&#x41g", "AxAg"},
      {"&#21482;", "\xE5\x8F\xAA"},
      // HTML's replacements.
      {"&#0;&#xD800;&#x110000;&#99999999999999;",
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"&#128;&#x9F;", "\xE2\x82\xAC\xC5\xB8"},
      // A control character goes on in %XX form.
      {"a&#10;b&#x9;c&#127;&#x81;", "a%0Ab%09c%7F%C2%81"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(test::EscapedLiteral(DecodeCharacterReferences(c.value, true)),
              test::EscapedLiteral(c.decoded));
  }
}

TEST(CharacterReferencesTest, AGbkPageGetsGbk) {
  struct Case {
    const char* value;  // GBK
    const char* decoded;
  };
  const Case cases[] = {
      // 只 is D6 BB in GBK; U+1F600 is not in GBK at all.
      {"&#21482;.jpg", "\xD6\xBB.jpg"},
      {"&#x1F600;", "%F0%9F%98%80"},
      {"\xD6\xBB&amp;&#x53EA", "\xD6\xBB&\xD6\xBB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(test::EscapedLiteral(c.value));
    EXPECT_EQ(test::EscapedLiteral(DecodeCharacterReferences(c.value, false)),
              test::EscapedLiteral(c.decoded));
  }
}

}  // namespace
}  // namespace vq
