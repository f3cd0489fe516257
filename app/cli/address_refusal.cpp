// SPDX-License-Identifier: MIT
#include "app/cli/address_refusal.h"

namespace vq::cli {

// Each text starts with a space and stands in parentheses, so it can follow directly on other
// words. Refusals that quote part of the address take it from refused.refused and pass it through
// Gbk.
Message RefusalNote(const WireAddress& refused) {
  switch (refused.refusal) {
    case AddressRefusal::kNone:
      return Message();
    case AddressRefusal::kLineBreak:
      return Msg(" (a line break in the address)");
    case AddressRefusal::kScheme:
      return Msg(" (%1 is not supported: only http:// and https://)", Gbk(refused.refused));
    case AddressRefusal::kUserInfo:
      return Msg(" (user names and passwords in addresses are not supported)");
    case AddressRefusal::kNoHost:
      return Msg(" (no host name in the address)");
    case AddressRefusal::kNonAsciiHost:
      return Msg(" (non-ASCII host names are not supported)");
    case AddressRefusal::kBadHost:
      return Msg(" (\"%1\" is not a host name)", Gbk(refused.refused));
    case AddressRefusal::kPortNotNumber:
      return Msg(" (port \"%1\" is not a number from 0 to 65535)", Gbk(refused.refused));
    case AddressRefusal::kPortOutOfRange:
      return Msg(" (port %1 out of range)", Gbk(refused.refused));
  }
  // Reached only by a value that is none of the enumerators. With no default in the switch, a
  // compiler can warn when a new refusal has no text.
  return Message();
}

ExitStatus RefusalStatus(AddressRefusal refusal) {
  switch (refusal) {
    case AddressRefusal::kNone:
      return ExitStatus::kSuccess;
    case AddressRefusal::kScheme:
      return ExitStatus::kUnsupportedScheme;
    // A refusal added later counts as a bad address unless it gets a case here.
    default:
      return ExitStatus::kBadAddress;
  }
}

}  // namespace vq::cli
