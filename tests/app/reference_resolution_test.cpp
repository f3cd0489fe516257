// SPDX-License-Identifier: MIT
#include "app/reference_resolution.h"

#include <gtest/gtest.h>

#include <string>

namespace vq {
namespace {

// Checks how a reference found in a page is turned into a full address against that page's own
// address. Tables of reference and expected target pairs go through one helper that resolves each
// pair against a shared base, and the scheme test, which tells a full address from a relative one,
// is checked separately. Nothing is kept between cases, so rows can be added or reordered freely.
struct Case {
  const char* reference;
  const char* target;
};

// Uses EXPECT, so one wrong row does not hide those after it; the trace names the failing
// reference, since all rows share one assertion.
void ExpectTargets(const char* base, std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("reference \"") + c.reference + "\"");
    EXPECT_EQ(ResolveReference(base, c.reference), c.target);
  }
}

// The ";p" belongs to the last path segment and only "q" is the query, so a relative path replaces
// "d;p?q" as a whole and keeps "/b/c/".
constexpr const char* kBase = "http://a/b/c/d;p?q";

// What a reference leaves out comes from the base: "?y" keeps the path and replaces the query,
// while "#s" keeps both. A final "." or ".." leaves a trailing slash, so ".." turns "/b/c/" into
// "/b/".
TEST(ReferenceResolutionTest, NormalExamples) {
  ExpectTargets(kBase, {
                           {"g:h", "g:h"},
                           {"g", "http://a/b/c/g"},
                           {"./g", "http://a/b/c/g"},
                           {"g/", "http://a/b/c/g/"},
                           {"/g", "http://a/g"},
                           {"//g", "http://g"},
                           {"?y", "http://a/b/c/d;p?y"},
                           {"g?y", "http://a/b/c/g?y"},
                           {"#s", "http://a/b/c/d;p?q#s"},
                           {"g#s", "http://a/b/c/g#s"},
                           {"g?y#s", "http://a/b/c/g?y#s"},
                           {";x", "http://a/b/c/;x"},
                           {"g;x", "http://a/b/c/g;x"},
                           {"g;x?y#s", "http://a/b/c/g;x?y#s"},
                           {"", "http://a/b/c/d;p?q"},
                           {".", "http://a/b/c/"},
                           {"./", "http://a/b/c/"},
                           {"..", "http://a/b/"},
                           {"../", "http://a/b/"},
                           {"../g", "http://a/b/g"},
                           {"../..", "http://a/"},
                           {"../../", "http://a/"},
                           {"../../g", "http://a/g"},
                       });
}

// Surplus ".." steps stop at the root: "/b/c/../../../g" uses up "c" and "b", and the third step
// has nothing left to remove. Only whole "." and ".." segments count, so "g.." stays, and dots
// after "?" or "#" are left alone. "http:g" has a scheme and is returned unchanged, even though
// the base has the same one.
TEST(ReferenceResolutionTest, AbnormalExamples) {
  ExpectTargets(kBase, {
                           {"../../../g", "http://a/g"},
                           {"../../../../g", "http://a/g"},
                           {"/./g", "http://a/g"},
                           {"/../g", "http://a/g"},
                           {"g.", "http://a/b/c/g."},
                           {".g", "http://a/b/c/.g"},
                           {"g..", "http://a/b/c/g.."},
                           {"..g", "http://a/b/c/..g"},
                           {"./../g", "http://a/b/g"},
                           {"./g/.", "http://a/b/c/g/"},
                           {"g/./h", "http://a/b/c/g/h"},
                           {"g/../h", "http://a/b/c/h"},
                           {"g;x=1/./y", "http://a/b/c/g;x=1/y"},
                           {"g;x=1/../y", "http://a/b/c/y"},
                           {"g?y/./x", "http://a/b/c/g?y/./x"},
                           {"g?y/../x", "http://a/b/c/g?y/../x"},
                           {"g#s/./x", "http://a/b/c/g#s/./x"},
                           {"g#s/../x", "http://a/b/c/g#s/../x"},
                           {"http:g", "http:g"},
                       });
}

// Preview addresses as share pages give them, against a page address with port and query, and
// against one whose path is empty.
TEST(ReferenceResolutionTest, PreviewAddressesAgainstPageAddresses) {
  // This base path ends in a slash, so "p/x.mp4" is added after "AbC/" and "../" removes "AbC".
  // The base's query is in none of the results, and the port stays unless the reference brings its
  // own host.
  ExpectTargets("https://v.example:8443/s/AbC/?from=share",
                {
                    {"/p/x.mp4", "https://v.example:8443/p/x.mp4"},
                    {"//cdn.example/x.mp4", "https://cdn.example/x.mp4"},
                    {"p/x.mp4", "https://v.example:8443/s/AbC/p/x.mp4"},
                    {"../x.mp4?t=1", "https://v.example:8443/s/x.mp4?t=1"},
                });
  // With no slash in the base to merge after, one has to be put in, or the host and "p" would run
  // together.
  ExpectTargets("http://v.example", {{"p/x.mp4", "http://v.example/p/x.mp4"}});
}

// A scheme starts with a letter and its colon comes before any slash, so the colon in "p/x:y" is
// part of a path. Digits, "+", "." and "-" are accepted after the first letter only, which is why
// "1a:b" fails.
TEST(ReferenceResolutionTest, SchemeDetection) {
  EXPECT_TRUE(HasScheme("http://a/b"));
  EXPECT_TRUE(HasScheme("svn+ssh.1-x:y"));
  EXPECT_FALSE(HasScheme("/p/x:y"));
  EXPECT_FALSE(HasScheme("//cdn/x"));
  EXPECT_FALSE(HasScheme("p/x:y"));
  EXPECT_FALSE(HasScheme("1a:b"));
  EXPECT_FALSE(HasScheme(":b"));
  EXPECT_FALSE(HasScheme(""));
}

}  // namespace
}  // namespace vq
