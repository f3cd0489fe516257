// SPDX-License-Identifier: MIT
#pragma once
// Character references of an attribute value, read as HTML reads them.
#include <string>
#include <string_view>

namespace vq {

// The value with its references decoded: numeric ones (&#38; &#x26;, the ";" optional, with
// HTML's replacements for 0, surrogates, values past U+10FFFF and the 0x80 to 0x9F range) and
// the named &amp; &lt; &gt; &quot; &apos; (and AMP, LT, GT, QUOT). A named one without its ";"
// counts only for amp, lt, gt and quot, and stays as written when "=" or an ASCII letter or
// digit follows it (HTML's rule for attribute values, so "?a=1&copy=2" keeps its "&copy").
// Anything else, a lone "&" included, stays as written.
//
// The value is in the page's encoding, UTF-8 when utf8, else GBK. Neither hides "&", "#", ";",
// "=" or a digit inside a character (GBK's trail bytes start at 0x40), so the value is read byte
// by byte. A decoded character is written in the page's encoding, one that GBK cannot hold as
// its UTF-8 bytes in %XX form, and so is a control character (C0, DEL, C1), so that no
// reference can put a line break or an escape into an address.
std::string DecodeCharacterReferences(std::string_view value, bool utf8);

}  // namespace vq
