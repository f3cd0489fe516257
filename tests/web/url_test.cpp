// SPDX-License-Identifier: MIT
#include "web/url.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace vq {
namespace {

struct UrlCase {
  std::string address;
  std::string host;
  std::string hostWithPort;
  std::int32_t port;
  std::string path;
};

TEST(Url, DecomposesAddresses) {
  const UrlCase cases[] = {
      {"https://a.b.c:8443/x/y?z", "a.b.c", "a.b.c:8443", 8443, "/x/y?z"},
      // The scheme test ignores case; the path keeps it.
      {"HTTPS://A.B.Cd/X", "a.b.cd", "a.b.cd", 443, "/X"},
      {"HTTP://A.B/Mixed/Case?Q=1", "a.b", "a.b", 80, "/Mixed/Case?Q=1"},
      {"a.b.c/v/1", "a.b.c", "a.b.c", 80, "/v/1"},
      {"https://a.b.c", "a.b.c", "a.b.c", 443, "/"},
      {"http://a.b.c:8080", "a.b.c", "a.b.c:8080", 8080, "/"},
      // An explicit port wins over the scheme's default.
      {"https://a.b:80/", "a.b", "a.b:80", 80, "/"},
      {"http://a.b:443/", "a.b", "a.b:443", 443, "/"},
      {"http://a.b:/x", "a.b", "a.b:", 0, "/x"},
      // Cut at the first colon, port read after the last.
      {"http://a:b:81/", "a", "a:b:81", 81, "/"},
      // Only "/" ends the host field.
      {"http://a.b?q=1", "a.b?q=1", "a.b?q=1", 80, "/"},
      {"http://a.b#top", "a.b#top", "a.b#top", 80, "/"},
      {"http://a.b#top/x", "a.b#top", "a.b#top", 80, "/x"},
      // User information is not taken apart: the host is the user name.
      {"http://user:pw@a.b/x", "user", "user:pw@a.b", 0, "/x"},
      // The first "http://" anywhere counts.
      {"see http://a.b/x", "a.b", "a.b", 80, "/x"},
      {"see HTTP://a.b/x", "a.b", "a.b", 80, "/x"},
      {"", "", "", 80, "/"},
      // Lower-casing leaves double-byte units alone, and a "/" that is the second byte of
      // one does not end the host field.
      {"http://\x81\x41.cn/P", "\x81\x41.cn", "\x81\x41.cn", 80, "/P"},
      {"http://a\x81/b/c", "a\x81/b", "a\x81/b", 80, "/c"},
      // The path starts at the "/" that ends the host field, even when the host's text also
      // occurs earlier in the address (inside the scheme, or in front of it) or is empty.
      {"http://t/x", "t", "t", 80, "/x"},
      {"https://s/x", "s", "s", 443, "/x"},
      {"http://h:8080/x", "h", "h:8080", 8080, "/x"},
      {"a see http://a/x", "a", "a", 80, "/x"},
      {"http:///x", "", "", 80, "/x"},
      // An "http://" after a "/" is part of the path or query, not the address's scheme.
      {"127.0.0.1:8080/page?next=http://other.host/", "127.0.0.1", "127.0.0.1:8080", 8080,
       "/page?next=http://other.host/"},
      {"a.b/x?u=HTTP://c.d:81/", "a.b", "a.b", 80, "/x?u=HTTP://c.d:81/"},
      {"see/x http://a.b/y", "see", "see", 80, "/x http://a.b/y"},
      {"https://a.b/r?to=http://c.d/", "a.b", "a.b", 443, "/r?to=http://c.d/"},
      // A "/" inside a double-byte unit is no "/".
      {"a\x81/ http://c.d/x", "c.d", "c.d", 80, "/x"},
      // IPv6 literals: the host runs to the "]", the port follows "]:".
      {"http://[::1]:8080/x", "[::1]", "[::1]:8080", 8080, "/x"},
      {"https://[::1]/x", "[::1]", "[::1]", 443, "/x"},
      {"HTTP://[FE80::A%25ETH0]", "[fe80::a%25eth0]", "[fe80::a%25eth0]", 80, "/"},
      {"[2001:db8::1]:81/v", "[2001:db8::1]", "[2001:db8::1]:81", 81, "/v"},
      {"http://[::1]:/x", "[::1]", "[::1]:", 0, "/x"},
      {"http://[::1]x:9/x", "[::1]", "[::1]x:9", 80, "/x"},
      // Without its "]" the field is no literal and the old rules hold.
      {"http://[::1:80/x", "[", "[::1:80", 80, "/x"},
  };
  for (const UrlCase& c : cases) {
    SCOPED_TRACE("address [" + c.address + "]");
    EXPECT_EQ(UrlHost(c.address), c.host);
    EXPECT_EQ(UrlHost(c.address, true), c.hostWithPort);
    EXPECT_EQ(UrlPort(c.address), c.port);
    EXPECT_EQ(UrlPath(c.address), c.path);
  }
}

TEST(Url, ObjectNameIsThePathWithoutItsFragment) {
  const struct {
    std::string address;
    std::string objectName;
  } cases[] = {
      {"http://h/x?y#z", "/x?y"},
      {"http://h/x#a#b", "/x"},
      {"http://h/#", "/"},
      {"http://h/x", "/x"},
      {"http://h", "/"},
      // A "#" in the host field stays there; the path after it is whole.
      {"http://a.b#top/x", "/x"},
      {"127.0.0.1:8080/p?next=http://o/#f", "/p?next=http://o/"},
      // A "#" that is the second byte of a double-byte unit is no "#".
      {"http://h/a\x81#b#c", "/a\x81#b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("address [" + c.address + "]");
    EXPECT_EQ(UrlObjectName(c.address), c.objectName);
  }
}

TEST(Url, PortInRangeAfterTheToIntegerConversion) {
  const struct {
    std::string address;
    std::int32_t port;
    bool inRange;
  } cases[] = {
      {"http://a.b:65535/", 65535, true},
      {"http://a.b:65536/", 65536, false},
      {"http://a.b:83616/", 83616, false},
      {"http://a.b:-1/", -1, false},
      {"http://a.b:-65456/", -65456, false},
      {"http://[::1]:70000/", 70000, false},
      // An empty port stays the scheme's default for the platform.
      {"http://a.b:/", 0, true},
      {"https://a.b/", 443, true},
      // The conversion wraps at 32 bits before the range is looked at.
      {"http://a.b:4294967297/", 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("address [" + c.address + "]");
    EXPECT_EQ(UrlPort(c.address), c.port);
    EXPECT_EQ(IsPortInRange(UrlPort(c.address)), c.inRange);
  }
}

TEST(Url, HeaderValueIsTheTrimmedTextAfterTheFirstColon) {
  const struct {
    std::string line;
    std::string value;
  } cases[] = {
      {"Location:   http://a.b/x  ", "http://a.b/x"},
      {"Location:", ""},
      {"Location:   ", ""},
      {"Location http//a.b/x", ""},
      {"", ""},
      {"X: a:b", "a:b"},
      // Full-width spaces are trimmed, tabs are not.
      {"X:\xA1\xA1v\t\xA1\xA1", "v\t"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("line [" + c.line + "]");
    EXPECT_EQ(HeaderValue(c.line), c.value);
  }
}

}  // namespace
}  // namespace vq
