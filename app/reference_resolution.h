// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <string_view>

namespace vq {

// True when the reference starts with a scheme (ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ) ":").
bool HasScheme(std::string_view reference);

// The target of a URI reference against an absolute base address, by the reference resolution
// of RFC 3986 section 5.2 (strict: a reference with a scheme is never read as relative). Bytes
// are taken as they are; nothing is decoded or checked beyond splitting into components.
std::string ResolveReference(std::string_view base, std::string_view reference);

}  // namespace vq
