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
  };
  for (const UrlCase& c : cases) {
    SCOPED_TRACE("address [" + c.address + "]");
    EXPECT_EQ(UrlHost(c.address), c.host);
    EXPECT_EQ(UrlHost(c.address, true), c.hostWithPort);
    EXPECT_EQ(UrlPort(c.address), c.port);
    EXPECT_EQ(UrlPath(c.address), c.path);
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
