// SPDX-License-Identifier: MIT
#pragma once
#include <string_view>
#include <vector>

#include "text/text_value.h"

namespace vq {

// The first "http://" or "https://" address (scheme in any case) in a pasted share text (GBK):
// it ends before a blank, a control byte, a byte of 0x80 or more (so before any Chinese text or
// full-width blank) or one of " < > \ ^ ` { | }, and loses trailing . , ; : ! ? ) ] } '. Its host
// and port are not ended by a byte of 0x80 or more (only "/", "?", "#" or what ends the address
// ends them), so that a host that is not ASCII is taken whole, never cut to another host. A
// scheme with nothing after it is no address. Without an address the text comes back as it is.
TextValue AddressInShareText(std::string_view text);
// Every such address in the text, in order, each found as the first is after the one before;
// none when it holds none.
std::vector<TextValue> AddressesInShareText(std::string_view text);

// True when the text (GBK) holds nothing but ASCII blanks (space, tab, CR, VT, FF) and
// full-width blanks.
bool IsBlankText(std::string_view text);

}  // namespace vq
