// SPDX-License-Identifier: MIT
#include "app/video_file_name.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vq {
namespace {

// The name is what follows the last "/" of the path, with the query and fragment cut off first: in
// "clip.mp4?sign=x/y#t=1/2" the later slashes do not count. Nothing is decoded here, so "%2F" and
// a backslash do not split the path. An empty last segment or a bare host gives no name, not an
// empty one.
TEST(VideoFileNameTest, LastPathSegmentAsItStands) {
  struct Case {
    std::string address;
    std::optional<std::string> name;
  };
  const Case cases[] = {
      {"http://cdn.example/v/clip.mp4", "clip.mp4"},
      {"https://cdn.example:8443/a/b/clip.mp4?sign=x/y#t=1/2", "clip.mp4"},
      {"http://cdn.example/v/%E8%A7%86.mp4", "%E8%A7%86.mp4"},
      {"http://cdn.example/v/\xCA\xD3\xC6\xB5.mp4", "\xCA\xD3\xC6\xB5.mp4"},
      {"http://cdn.example/a%2F..%2Fb.mp4", "a%2F..%2Fb.mp4"},
      {"http://cdn.example/v/a\\b.mp4", "a\\b.mp4"},
      {"http://cdn.example/v/", std::nullopt},
      {"http://cdn.example", std::nullopt},
      {"http://cdn.example?x=/a.mp4", std::nullopt},
      {".mp4", ".mp4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(VideoFileName(c.address), c.name);
  }
}

// Decoding can bring in a "/" or turn the whole name into "..", so a check made on the encoded
// form would miss them.
TEST(VideoFileNameTest, DecodedWhenTheBytesAreUtf8) {
  EXPECT_EQ(DecodedFileName("%E8%A7%86%20a.mp4"), "\xE8\xA7\x86 a.mp4");
  EXPECT_EQ(DecodedFileName("a%2F..%2Fb.mp4"), "a/../b.mp4");
  EXPECT_EQ(DecodedFileName("%2e%2E"), "..");
  // CA opens a two-byte sequence but D3 is no continuation byte (80 to BF), so the whole name
  // comes back still encoded.
  EXPECT_EQ(DecodedFileName("%CA%D3.mp4"), "%CA%D3.mp4") << "GBK bytes, not UTF-8";
  EXPECT_EQ(DecodedFileName("100%.mp4"), "100%.mp4");
}

// A name with several faults reports one: ".." gives kLeadingDot, not kParentStep or
// kTrailingDotOrBlank.
TEST(VideoFileNameTest, NamesThatAreNotSavedAsTheyAre) {
  using enum FileNameFault;
  struct Case {
    std::string name;
    FileNameFault fault;
  };
  // Device names match in either case on the part before the first dot, blanks at its end ignored:
  // "Nul.tar.gz" and "nul .mp4" are refused, "com10.mp4" is not.
  const Case cases[] = {
      {"clip.mp4", kNone},
      {"\xE8\xA7\x86\xE9\xA2\x91.mp4", kNone},
      {"console.mp4", kNone},
      {"com10.mp4", kNone},
      {"lpt.mp4", kNone},
      {"a b.mp4", kNone},
      {"", kEmpty},
      {"-", kStandardOutput},
      {".bashrc", kLeadingDot},
      {".", kLeadingDot},
      {"..", kLeadingDot},
      {"a..b.mp4", kParentStep},
      {"a\\b.mp4", kCharacter},
      {"c:clip.mp4", kCharacter},
      {"a|b.mp4", kCharacter},
      {"what?.mp4", kCharacter},
      {"a*.mp4", kCharacter},
      {"\"q\".mp4", kCharacter},
      {"<a>.mp4", kCharacter},
      {"a/b.mp4", kCharacter},
      {"a\x01.mp4", kCharacter},
      {"a\x1F.mp4", kCharacter},
      {"a\x7F.mp4", kCharacter},
      {"CON", kDeviceName},
      {"con.mp4", kDeviceName},
      {"Nul.tar.gz", kDeviceName},
      {"aux", kDeviceName},
      {"PRN.mp4", kDeviceName},
      {"com1.mp4", kDeviceName},
      {"COM9", kDeviceName},
      {"lpt5.mp4", kDeviceName},
      {"LPT0", kDeviceName},
      {"com\xC2\xB9.mp4", kDeviceName},
      {"nul .mp4", kDeviceName},
      {"conout$.mp4", kDeviceName},
      {"clip.", kTrailingDotOrBlank},
      {"clip.mp4 ", kTrailingDotOrBlank},
      {std::string(245, 'a'), kNone},
      {std::string(246, 'a'), kTooLong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The 10 counts against the same limit of 255 as the name: 245 + 10 just fits, 246 + 10 does
    // not.
    EXPECT_EQ(SavedNameFault(c.name, 10), c.fault);
  }
  // 126 two-byte characters: 252 bytes, but 126 UTF-16 units.
  std::string accented;
  for (int i = 0; i < 126; ++i) accented += "\xC3\xA9";
#if defined(_WIN32)
  EXPECT_EQ(SavedNameFault(accented, 5), kNone);
  // A character beyond the BMP takes two units.
  std::string faces;
  for (int i = 0; i < 126; ++i) faces += "\xF0\x9F\x98\x80";
  // 126 * 2 + 5 = 257 units, over 255.
  EXPECT_EQ(SavedNameFault(faces, 5), kTooLong);
#else
  // Counted in bytes here: 252 + 5 = 257.
  EXPECT_EQ(SavedNameFault(accented, 5), kTooLong);
#endif
}

}  // namespace
}  // namespace vq
