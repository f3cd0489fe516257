// SPDX-License-Identifier: MIT
// The command line's default reading against the plain one of tests/reference/reading_reference.h.
// The input, up to its first zero byte, is read four ways: as a GBK share text (its addresses), as
// a page (its preview attribute and video address), as an attribute value in UTF-8 and in GBK (its
// character references), and as what follows an address's host (its wire form, for each pair of
// charsets a caller gives). The wire form is also checked for what it must never hold.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/character_references.h"
#include "app/preview_video.h"
#include "app/share_text.h"
#include "app/wire_address.h"
#include "fuzz/fuzz_check.h"
#include "tests/reference/reading_reference.h"

namespace {

namespace ref = vq::reference;
using vq::fuzz::Check;
using vq::fuzz::CheckEqual;

void CheckShareText(std::string_view text) {
  const std::vector<vq::TextValue> got = vq::AddressesInShareText(text);
  const std::vector<std::string> want = ref::ShareAddresses(text);
  CheckEqual("AddressesInShareText count", static_cast<std::int64_t>(got.size()),
             static_cast<std::int64_t>(want.size()));
  for (std::size_t i = 0; i < got.size(); ++i) CheckEqual("AddressesInShareText", got[i], want[i]);
}

void CheckPreview(std::string_view body) {
  const vq::PreviewVideo got = vq::ReadPreviewVideo(body);
  const ref::Preview want = ref::ReadPreview(body);
  CheckEqual("ReadPreviewVideo kind", static_cast<std::int64_t>(got.kind), want.kind);
  CheckEqual("ReadPreviewVideo preview", got.preview, want.preview);
  CheckEqual("ReadPreviewVideo video", got.video, want.video);
}

// Nothing on the wire is a blank, a control or past ASCII.
bool IsWireText(std::string_view sent) {
  for (const char c : sent) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7F) return false;
  }
  return true;
}

void CheckWire(std::string_view rest) {
  struct Pair {
    vq::Charset text;
    vq::Charset query;
  };
  const Pair pairs[] = {{vq::Charset::kGbk, vq::Charset::kUtf8},
                        {vq::Charset::kGbk, vq::Charset::kGbk},
                        {vq::Charset::kUtf8, vq::Charset::kUtf8}};
  const bool breaks = rest.find_first_of("\r\n") != std::string_view::npos;
  for (const Pair& pair : pairs) {
    const vq::WireAddress wire =
        vq::ToWireAddress("http://h.example/" + std::string(rest), pair.text, pair.query);
    if (breaks) {
      Check("a line break is refused", wire.refusal == vq::AddressRefusal::kLineBreak, wire.sent);
      continue;
    }
    Check("the path is sent", wire.refusal == vq::AddressRefusal::kNone, wire.sent);
    const bool utf8 = pair.text == vq::Charset::kUtf8;
    CheckEqual(
        "ToWireAddress", wire.sent,
        "http://h.example" + ref::WirePathAndQuery("/" + std::string(rest), utf8,
                                                   !utf8 && pair.query == vq::Charset::kGbk));
    Check("wire text", IsWireText(wire.sent), wire.sent);
  }
  // The same text where a host and port stand: refused, or sent as wire text.
  const vq::WireAddress whole = vq::ToWireAddress(rest, vq::Charset::kGbk, vq::Charset::kUtf8);
  if (whole.refusal == vq::AddressRefusal::kNone)
    Check("wire text", IsWireText(whole.sent), whole.sent);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = vq::fuzz::Fields(data, size, 1).front();
  CheckShareText(input);
  CheckPreview(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const bool utf8 : {true, false}) {
    CheckEqual(utf8 ? "DecodeCharacterReferences (UTF-8)" : "DecodeCharacterReferences (GBK)",
               vq::DecodeCharacterReferences(input, utf8), ref::DecodedReferences(input, utf8));
  }
  CheckWire(input);
  return 0;
}
