// SPDX-License-Identifier: MIT
#include "app/wire_address.h"

#include <gtest/gtest.h>

#include "app/followed_exchange.h"
#include "app/gbk_convert.h"
#include "tests/support/escaped_literal.h"

namespace vq {
namespace {

// 只有 is E5 8F AA E6 9C 89 in UTF-8 and D6 BB D3 D0 in GBK.
TEST(WireAddressTest, AsABrowserSendsIt) {
  struct Case {
    const char* address;
    Charset text;
    Charset query;
    const char* sent;
  };
  const Case cases[] = {
      // The path in UTF-8, the query in the charset asked for.
      {"http://h/vid/\xD6\xBB\xD3\xD0.mp4", Charset::kGbk, Charset::kUtf8,
       "http://h/vid/%E5%8F%AA%E6%9C%89.mp4"},
      {"http://h/\xD6\xBB?q=\xD6\xBB", Charset::kGbk, Charset::kUtf8,
       "http://h/%E5%8F%AA?q=%E5%8F%AA"},
      {"http://h/\xD6\xBB?q=\xD6\xBB", Charset::kGbk, Charset::kGbk, "http://h/%E5%8F%AA?q=%D6%BB"},
      {"http://h/\xE5\x8F\xAA?q=\xE5\x8F\xAA", Charset::kUtf8, Charset::kUtf8,
       "http://h/%E5%8F%AA?q=%E5%8F%AA"},
      // Blanks, controls and the characters a browser encodes; a %XX stays; no fragment.
      {"http://h/a b\t\"<>`{}|?q=a b\"<>'`{}#frag ment", Charset::kGbk, Charset::kUtf8,
       "http://h/a%20b%09%22%3C%3E%60%7B%7D|?q=a%20b%22%3C%3E%27`{}"},
      {"http://h/%E5%8F%AA%2F?%41", Charset::kGbk, Charset::kUtf8, "http://h/%E5%8F%AA%2F?%41"},
      // A GBK unit that does not decode goes out as its own bytes.
      {"http://h/\xFF", Charset::kGbk, Charset::kUtf8, "http://h/%FF"},
      // Scheme and host in lower case, the scheme's own port left out, a path of "/" at least.
      {"HTTPS://H.Example:443", Charset::kGbk, Charset::kUtf8, "https://h.example/"},
      {"http://h:0080/x", Charset::kGbk, Charset::kUtf8, "http://h/x"},
      {"http://h:00023339?x", Charset::kGbk, Charset::kUtf8, "http://h:23339/?x"},
      {"http://h:/x", Charset::kGbk, Charset::kUtf8, "http://h/x"},
      {"http://[::1]:8080/x", Charset::kGbk, Charset::kUtf8, "http://[::1]:8080/x"},
      // No scheme: http, "host:port" included.
      {"h.example:8080/x", Charset::kGbk, Charset::kUtf8, "http://h.example:8080/x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(test::EscapedLiteral(c.address));
    const WireAddress wire = ToWireAddress(c.address, c.text, c.query);
    EXPECT_EQ(wire.refusal, AddressRefusal::kNone);
    EXPECT_EQ(wire.sent, c.sent);
  }
}

TEST(WireAddressTest, WhatIsNotSent) {
  struct Case {
    const char* address;
    AddressRefusal refusal;
    const char* refused;
  };
  const Case cases[] = {
      {"http://h/a\nb", AddressRefusal::kLineBreak, ""},
      {"http://h/a\rb", AddressRefusal::kLineBreak, ""},
      {"ftp://h/x", AddressRefusal::kScheme, "ftp://"},
      {"FILE:///etc/passwd", AddressRefusal::kScheme, "FILE://"},
      {"http://user:pw@h/x", AddressRefusal::kUserInfo, ""},
      {"http://@h/x", AddressRefusal::kUserInfo, ""},
      {"user@h/x", AddressRefusal::kUserInfo, ""},
      {"http:///x", AddressRefusal::kNoHost, ""},
      {"https://", AddressRefusal::kNoHost, ""},
      {"http://:8080/x", AddressRefusal::kNoHost, ""},
      {"http://\xD6\xBB.example/x", AddressRefusal::kNonAsciiHost, ""},
      {"a b/x", AddressRefusal::kBadHost, "a b"},
      {"http://h%2Fx/", AddressRefusal::kBadHost, "h%2Fx"},
      {"http://[::1/x", AddressRefusal::kBadHost, "[::1"},
      {"http://h: 23339/x", AddressRefusal::kPortNotNumber, " 23339"},
      {"http://h:+23339/x", AddressRefusal::kPortNotNumber, "+23339"},
      {"http://h:-1/x", AddressRefusal::kPortNotNumber, "-1"},
      {"http://h:65536/x", AddressRefusal::kPortOutOfRange, "65536"},
      {"http://h:99999999999999999999/x", AddressRefusal::kPortOutOfRange, "99999999999999999999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(test::EscapedLiteral(c.address));
    const WireAddress wire = ToWireAddress(c.address, Charset::kGbk, Charset::kUtf8);
    EXPECT_EQ(wire.refusal, c.refusal);
    EXPECT_EQ(wire.refused, c.refused);
    EXPECT_EQ(wire.sent, "");
  }
}

TEST(WireAddressTest, ReferencesJoinedToTheirBase) {
  const Hop base{"http://h/s/\xD6\xBB?q=\xD6\xBB", "http://h/s/%E5%8F%AA?q=%E5%8F%AA"};
  struct Case {
    const char* reference;
    Charset charset;
    const char* shown;
    const char* sent;
  };
  const Case cases[] = {
      {"p/\xD6\xBB.mp4?t=\xD6\xBB", Charset::kGbk, "http://h/s/p/\xD6\xBB.mp4?t=\xD6\xBB",
       "http://h/s/p/%E5%8F%AA.mp4?t=%D6%BB"},
      // Shown in GBK where GBK holds it, sent as UTF-8.
      {"/\xE5\x8F\xAA.mp4", Charset::kUtf8, "http://h/\xD6\xBB.mp4", "http://h/%E5%8F%AA.mp4"},
      {"//cdn.test:8080/a b.mp4", Charset::kUtf8, "http://cdn.test:8080/a b.mp4",
       "http://cdn.test:8080/a%20b.mp4"},
      {"https://cdn.test/x.mp4#t", Charset::kUtf8, "https://cdn.test/x.mp4#t",
       "https://cdn.test/x.mp4"},
      {"?t=1", Charset::kUtf8, "http://h/s/\xD6\xBB?t=1", "http://h/s/%E5%8F%AA?t=1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(test::EscapedLiteral(c.reference));
    const JoinedReference joined = JoinReference(base, c.reference, c.charset);
    EXPECT_EQ(joined.refusal.refusal, AddressRefusal::kNone);
    EXPECT_EQ(test::EscapedLiteral(joined.hop.shown), test::EscapedLiteral(c.shown));
    EXPECT_EQ(joined.hop.sent, c.sent);
  }
  EXPECT_EQ(JoinReference(base, "//\xE5\x8F\xAA.cn/x", Charset::kUtf8).refusal.refusal,
            AddressRefusal::kNonAsciiHost);
  EXPECT_EQ(JoinReference(base, "data:image/jpeg;base64,AAAA", Charset::kUtf8).refusal.refused,
            "data:");
}

TEST(WireAddressTest, ATypedAddressLosesTheBlanksAroundIt) {
  EXPECT_EQ(TypedWireAddress(" \t\xA1\xA1http://h/x\xA1\xA1\r\n").sent, "http://h/x");
  // The last two bytes are the trail of one unit and the lead of another, not a blank.
  EXPECT_EQ(TypedWireAddress("http://h/\xB0\xA1\xA1").sent, "http://h/%E5%95%8A%A1");
}

}  // namespace
}  // namespace vq
