// SPDX-License-Identifier: MIT
#pragma once
// Addresses as browsers send them: what the command line's default reading puts on the request
// line and into the Referer line. The window sends what was typed, byte for byte.
#include <string>
#include <string_view>

namespace vq {

// What an address's bytes of 0x80 or more are: GBK (the system's text, and pages that are not
// UTF-8) or UTF-8.
enum class Charset { kGbk, kUtf8 };

// Why an address is not sent at all.
enum class AddressRefusal {
  kNone,
  kLineBreak,       // CR or LF anywhere in it
  kScheme,          // a scheme other than http and https
  kUserInfo,        // a user name or password before the host
  kNoHost,          // nothing between "//" and the path (http:///x)
  kNonAsciiHost,    // a host name with a byte of 0x80 or more
  kBadHost,         // a host with a blank, a control or a character no host name holds
  kPortNotNumber,   // a port with anything but digits (a sign, a blank)
  kPortOutOfRange,  // a port past 65535
};

struct WireAddress {
  std::string sent;  // ASCII; empty when refused
  AddressRefusal refusal = AddressRefusal::kNone;
  // The scheme as written, with its "://" or ":" (kScheme), the host (kBadHost), or the port's
  // text (kPort*).
  std::string refused;
};

// An address, "http://" or "https://" at its start (any case) or no scheme at all (then http),
// as it goes on the wire, WHATWG style: the scheme and host in lower case; the port as a number,
// left out when it is the scheme's own; the path ("/" when there is none) as UTF-8 and the query
// in the query charset, both with every byte of 0x80 or more, every blank and control, and the
// few ASCII characters a browser encodes there (path: " < > ` { }; query: " < > ') in %XX form;
// a %XX already there stays as it is. No fragment: it never travels.
// A text in GBK is converted to UTF-8 first for its path, and for its query when query is
// kUtf8; a unit GBK cannot decode goes out as its own bytes. A text in UTF-8 goes out as it is.
WireAddress ToWireAddress(std::string_view address, Charset text, Charset query);

// A URI reference (relative, network-path or absolute, RFC 3986) in the same form, for joining
// to a base address that is in it already. An absolute one is read by the RFC's scheme rule.
WireAddress ToWireReference(std::string_view reference, Charset text, Charset query);

}  // namespace vq
