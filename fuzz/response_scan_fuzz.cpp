// SPDX-License-Identifier: MIT
// The response side of WebPageAccess on arbitrary header blocks and bodies, through the recording
// WinINet entry table of the tests, and DeriveVideoAddress on the body. Every output is checked
// against the response steps written out over the literal references. Input: a header block up to
// and including its first empty line ("\r\n\r\n"), then the body; without an empty line, all of it
// is the header block and the body is empty.
//
// Each input runs three ways: cookies left to the platform with an empty redirect target; a
// caller's cookie string to merge into, with a redirect target that already holds a text; and a
// platform that delivers no header block at all.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "app/derive_video_address.h"
#include "app/gbk_convert.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/search_forms.h"
#include "tests/reference/cookie_reference.h"
#include "tests/reference/routine_reference.h"
#include "tests/reference/text_reference.h"
#include "tests/web/recording_wininet.h"
#include "web/web_page_access.h"

namespace {

namespace ref = vq::reference;
using vq::fuzz::CheckEqual;

// The body in short and odd-sized pieces, one a read, as a platform may give them.
std::vector<std::string> Pieces(std::string_view body) {
  static constexpr std::size_t kSizes[] = {1024, 1, 1000, 17, 1024, 512, 3};
  std::vector<std::string> pieces;
  for (std::size_t at = 0, i = 0; at < body.size(); at += pieces.back().size(), ++i) {
    pieces.emplace_back(body.substr(at, kSizes[i % std::size(kSizes)]));
  }
  return pieces;
}

// A Set-Cookie line's item: the trimmed text after "Set-Cookie:" up to the next ";", or up to
// the end of the line when no ";" follows (a cookie without attributes).
vq::TextValue SetCookieItem(const vq::TextValue& line) {
  constexpr std::string_view kMarker = "Set-Cookie:";
  const std::int32_t at = ref::FindText(line, kMarker, 1, true);
  if (at != -1) {
    const auto after = static_cast<std::int32_t>(at + kMarker.size());
    if (ref::FindText(line, ";", after) == -1) {
      return ref::TrimSpaces(std::string_view(line).substr(static_cast<std::size_t>(after - 1)));
    }
  }
  return ref::TrimSpaces(ref::TextBetween(line, kMarker, ";"));
}

// A UTF-8 text (valid) in GBK, one character at a time; a character that comes back as "?"
// is one GBK lacks and is written as its bytes in %XX form.
vq::TextValue ReferencePercentEncodedGbk(std::string_view utf8) {
  vq::TextValue out;
  for (std::size_t p = 0; p < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[p]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    const std::string_view character = utf8.substr(p, length);
    const vq::TextValue gbk = vq::Utf8ToGbk(character);
    if (gbk == "?" && character != "?") {
      for (const char c : character) {
        static constexpr char kHex[] = "0123456789ABCDEF";
        out += '%';
        out += kHex[static_cast<unsigned char>(c) >> 4];
        out += kHex[static_cast<unsigned char>(c) & 0x0F];
      }
    } else {
      out += gbk;
    }
    p += length;
  }
  return out;
}

// The video address: a UTF-8 page searched byte by byte, any other stepped as GBK units.
vq::TextValue ReferenceVideoAddress(std::string_view body) {
  constexpr std::string_view kLeft = "class=\"video-preview\" src=\"";
  constexpr std::string_view kRight = ".jpg";
  const ref::PageText page = ref::ReadPageText(body);
  if (page.utf8) {
    return ReferencePercentEncodedGbk(ref::BytesBetween(page.text, kLeft, kRight)) + ".mp4";
  }
  return ref::TextBetween(page.text, kLeft, kRight) + ".mp4";
}

struct Expected {
  vq::TextValue responseHeaders;
  vq::TextValue responseCookies;
  vq::TextValue redirectTarget;
};

Expected ExpectedScan(std::string_view responseHeaders, const vq::TextValue& redirectBefore) {
  Expected out{vq::TextValue(responseHeaders), {}, redirectBefore};
  const vq::TextArray lines = ref::SplitText(responseHeaders, "\r\n");
  for (const vq::TextValue& line : lines.Elements()) {
    if (ref::FindText(line, "Location:") != -1) out.redirectTarget = ref::HeaderValue(line);
    if (ref::FindText(line, "Set-Cookie") != -1) out.responseCookies += SetCookieItem(line) + "; ";
  }
  out.responseCookies.resize(out.responseCookies.size() >= 2 ? out.responseCookies.size() - 2 : 0);
  return out;
}

void RunOnce(std::string_view headerBlock, std::string_view body, bool deliverHeaders,
             bool withCookies) {
  vq::recording::RecordingWinInet platform;
  platform.chunks = Pieces(body);
  if (deliverHeaders) platform.headerBlock = std::string(headerBlock);

  const vq::TextValue oldCookies = "a=1; sid=old; theme=dark";
  const vq::TextValue redirectBefore = withCookies ? "kept" : "";
  vq::TextValue cookies = oldCookies;
  vq::TextValue responseCookies = "stale=1";
  vq::TextValue redirectTarget = redirectBefore;
  vq::TextValue responseHeaders = "stale";
  const vq::ByteBuffer result = vq::WebPageAccess(
      "http://fuzz.example/p", 0, nullptr, withCookies ? &cookies : nullptr, &responseCookies,
      nullptr, &redirectTarget, false, nullptr, nullptr, &responseHeaders);

  CheckEqual("the body comes back whole", result.view(), body);
  const std::string_view delivered = headerBlock.substr(0, headerBlock.find('\0'));
  Expected want = ExpectedScan(deliverHeaders ? delivered : std::string(5000, ' '), redirectBefore);
  CheckEqual("ResponseHeaders", responseHeaders, want.responseHeaders);
  if (withCookies) {
    vq::TextValue merged = oldCookies;
    ref::CookieMerge(merged, want.responseCookies);
    CheckEqual("Cookies merged", cookies, merged);
  } else {
    CheckEqual("Cookies left out stay untouched", cookies, oldCookies);
  }
  CheckEqual("ResponseCookies", responseCookies, want.responseCookies);
  if (want.redirectTarget.empty()) want.redirectTarget = want.responseHeaders;
  CheckEqual("RedirectTarget", redirectTarget, want.redirectTarget);

  const vq::TextValue video = ReferenceVideoAddress(body);
  vq::fuzz::ForEachSearchForm(
      [&] { CheckEqual("DeriveVideoAddress", vq::DeriveVideoAddress(result), video); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t end = input.find("\r\n\r\n");
  const std::size_t split = end == std::string_view::npos ? input.size() : end + 4;
  const std::string_view headerBlock = input.substr(0, split);
  const std::string_view body = input.substr(split);
  RunOnce(headerBlock, body, true, false);
  RunOnce(headerBlock, body, true, true);
  RunOnce(headerBlock, body, false, false);
  return 0;
}
